#!/usr/bin/env bash
# Shows that the checks of scripts/ fail on the faults they exist for (run by ctest as scripts_refuse).
#   scripts_refuse.sh <repository>
set -uo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
faults=0
fault() {
    echo "FAULT: $*"
    faults=1
}

# scripts/format where git cannot list the sources, beside a badly formatted file: it fails and says why.
mkdir -p "$work/copy/scripts"
cp "$root/scripts/format" "$work/copy/scripts/format"
cp "$root/.clang-format" "$work/copy/.clang-format"
printf 'int  main( ){return 0;}\n' >"$work/copy/bad.cpp"
if output=$(GIT_CEILING_DIRECTORIES="$work" bash "$work/copy/scripts/format" 2>&1); then
    fault "scripts/format passed where git listed nothing: $output"
elif ! grep -q "git could not list the sources" <<<"$output"; then
    fault "scripts/format failed without saying git listed nothing: $output"
fi

# The skip report of scripts/test: a skipped test shows with its message, and fails unless allowed.
sed -n '/^allowed_skips=/,/^}$/p' "$root/scripts/test" >"$work/report_skips.sh"
cat >"$work/results.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="2">
	<testcase name="test_demo" classname="test_demo" time="1" status="run">
		<system-out>[ RUN      ] Demo.NeedsATool
/src/demo_test.cpp:12: Skipped
demotool is not installed
[  SKIPPED ] Demo.NeedsATool (0 ms)
[ RUN      ] Demo.Runs
[       OK ] Demo.Runs (0 ms)
</system-out>
	</testcase>
</testsuite>
XML
if output=$(bash -c 'source "$1"; report_skips "$2"' _ "$work/report_skips.sh" "$work/results.xml" 2>&1); then
    fault "the skip report passed an unlisted skip: $output"
elif ! grep -q "Demo.NeedsATool: demotool is not installed (test_demo)" <<<"$output" ||
    ! grep -q "not among the allowed skips of scripts/test: Demo.NeedsATool" <<<"$output"; then
    fault "the skip report did not name the skip and why: $output"
fi
if ! output=$(bash -c 'source "$1"; allowed_skips="Demo.NeedsATool"; report_skips "$2"' _ "$work/report_skips.sh" \
    "$work/results.xml" 2>&1); then
    fault "the skip report refused an allowed skip: $output"
fi
exit "$faults"
