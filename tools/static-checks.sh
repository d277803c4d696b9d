#!/usr/bin/env bash
# Usage: tools/static-checks.sh BUILD_DIR
# clang-format, clang-tidy and cppcheck over the project's own sources; fails on any finding.
# BUILD_DIR holds the compile_commands.json that clang-tidy reads: the fuzz build's covers every
# source, the fuzzer's included. Installs nothing: tools/install-build-tools.sh brings the tools.
set -euo pipefail
. "$(dirname "$0")/options.sh"
check_arguments "" 1 1 "$@"
cd "$(dirname "$0")/.."
build_dir=${arguments[0]}
mapfile -t sources < <(find src fuzz bench tests -name '*.cpp' -o -name '*.hpp' | sort)
# clang-tidy checks what the build compiles; the other platform's files are not among them.
mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep '\.cpp$' |
  while read -r unit; do grep -q "\"file\": \".*/$unit\"" "$build_dir/compile_commands.json" && echo "$unit"; done)

echo "-- clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

echo "-- clang-tidy: ${#units[@]} files"
# clang-tidy counts the warnings it kept quiet in system headers on every file; only findings matter.
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 1 clang-tidy -p "$build_dir" --quiet 2>&1 |
  { grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' || true; }

echo "-- cppcheck"
cppcheck --std=c++20 --language=c++ --library=googletest \
  --enable=warning,performance,portability,style --inline-suppr --error-exitcode=1 --quiet \
  --suppress=missingIncludeSystem -I src src fuzz bench tests
echo "-- all clean"
