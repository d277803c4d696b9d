#!/usr/bin/env bash
# Usage: tools/static-checks.sh
# clang-format, clang-tidy and cppcheck over the project's own sources; fails on any finding.
# clang-tidy reads the compile commands of the fuzz build, which compiles every source but the
# Windows ones, and, where the MinGW-w64 cross compiler is installed, of the Windows test build
# for the Windows ones, with the cross target; it configures both first (build-fuzz/,
# build-windows-test/). Says which sources each check read, and which none could. Installs
# nothing: tools/install-build-tools.sh and tools/install-cross-tools.sh bring the tools.
# Runs as many jobs at once as CMAKE_BUILD_PARALLEL_LEVEL says, as CMake's builds do, or one for
# each processor.
set -euo pipefail
. "$(dirname "$0")/options.sh"
check_arguments "" 0 0 "$@"
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || refuse "CMAKE_BUILD_PARALLEL_LEVEL '$jobs' is not a count of jobs"
cd "$(dirname "$0")/.."

# Configures `preset`, whose compile commands clang-tidy reads, or refuses.
configure() {
  if ! cmake --preset "$1" >/dev/null 2>&1; then
    echo "static-checks.sh: cannot configure the $1 preset, which clang-tidy reads" \
      "('cmake --preset $1' says why)" >&2
    exit 2
  fi
}

# Whether the build in folder $1 compiles the unit $2.
compiles() {
  grep -q "\"file\": \".*/$2\"" "$1/compile_commands.json"
}

mapfile -t sources < <(find src fuzz bench tests -name '*.cpp' -o -name '*.hpp' | sort)

echo "-- clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

# Each unit is read as the fuzz build compiles it, or else as the Windows test build does.
configure fuzz
cross=x86_64-w64-mingw32-g++-posix
windows=false
if "$cross" --version >/dev/null 2>&1; then
  configure windows-test
  windows=true
fi
units=()
windows_units=()
left=()
for unit in $(printf '%s\n' "${sources[@]}" | grep '\.cpp$'); do
  if compiles build-fuzz "$unit"; then
    units+=("$unit")
  elif $windows && compiles build-windows-test "$unit"; then
    windows_units+=("$unit")
  else
    left+=("$unit")
  fi
done

echo "-- clang-tidy: ${#units[@]} units as the fuzz build compiles them, with their headers"
# clang-tidy counts the warnings it kept quiet in system headers on every file: only findings
# matter.
quiet_counts='^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$'
printf '%s\n' "${units[@]}" | xargs -P "$jobs" -n 1 clang-tidy -p build-fuzz --quiet 2>&1 |
  { grep -v -E "$quiet_counts" || true; }

if ! $windows; then
  echo "-- clang-tidy for Windows: skipped, $cross does not run (tools/install-cross-tools.sh)"
elif [ ${#windows_units[@]} -ne 0 ]; then
  echo "-- clang-tidy for Windows: ${#windows_units[@]} units as the Windows test build" \
    "compiles them"
  # clang reads the cross compiler's own C++ headers, which it does not find by itself.
  cross_target=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
  while read -r directory; do
    cross_target+=(--extra-arg=-isystem"$directory")
  done < <("$cross" -E -x c++ -v - </dev/null 2>&1 |
    sed -n '/<...> search starts here/,/End of search list/p' | sed -n 's/^ \(.*c++.*\)$/\1/p')
  printf '%s\n' "${windows_units[@]}" |
    xargs -P "$jobs" -n 1 clang-tidy -p build-windows-test --quiet "${cross_target[@]}" 2>&1 |
    { grep -v -E "$quiet_counts" || true; }
fi
if [ ${#left[@]} -ne 0 ]; then
  echo "-- clang-tidy could not read, as no build here compiles them: ${left[*]}"
fi

echo "-- cppcheck: ${#sources[@]} files"
cppcheck -j "$jobs" --std=c++20 --language=c++ --library=googletest \
  --enable=warning,performance,portability,style --inline-suppr --error-exitcode=1 --quiet \
  --suppress=missingIncludeSystem -I src src fuzz bench tests
echo "-- all clean"
