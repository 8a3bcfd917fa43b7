// The tests' precompiled header is made with this target (see tests/CMakeLists.txt); it holds no code.
