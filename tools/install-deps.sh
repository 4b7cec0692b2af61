#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages Tavrik needs that are not installed yet.
# This is the one list of the project's packages: add new ones here.
#
#   tools/install-deps.sh          what building and running tavrik needs
#   tools/install-deps.sh --tests  that, plus what building and running the tests needs
#   tools/install-deps.sh --ci     that, plus the analysis and fuzzing tools CI runs
set -euo pipefail

usage() {
  sed -n '2,8s/^# \{0,1\}//p' "$0"
}

# Building and running: compiler (with the 32-bit headers g++ -m16 needs for TVK.EXE for
# DOS), build tools, PNG output, the x86 processor (Unicorn), the window front-end with
# sound (optional to the build, wanted by users), the test programs' assembler.
run_packages=(g++ g++-multilib cmake ninja-build libpng-dev zlib1g-dev libunicorn-dev libsdl2-dev nasm)
# Building and running the tests: GoogleTest, Google Benchmark, a display for the window tests,
# DOSBox with xdotool for TVK.EXE for DOS on a peer PC.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev clang-format xvfb xauth dosbox xdotool)
# CI's extra passes: clang-tidy, and clang with its runtime for the libFuzzer targets.
ci_packages=(clang-tidy clang libclang-rt-14-dev)

packages=("${run_packages[@]}")
case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  --ci) packages+=("${test_packages[@]}" "${ci_packages[@]}") ;;
  -h | --help) usage; exit 0 ;;
  *) echo "install-deps: unknown option '$1'" >&2; usage >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: apt-get not found; install these packages by hand: ${missing[*]}" >&2
  exit 1
fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
