// Entry point of the application library; the host loads the library and calls it.
