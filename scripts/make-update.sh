#!/usr/bin/env bash
# Builds a release update: setup in Release, carrying korva and the firmware package,
# signed with the release key, written to OUTDIR as Korva-<v1>.<v2>.<v3>.<v4>.exe with
# its detached signature (.sig).
#   scripts/make-update.sh --key SECRET [--firmware KUP.tar] [--build-number N] OUTDIR
# SECRET is the secret key file of `korva-sign keygen` (mode 0600); it is read by korva-sign
# only, never copied or printed. Without --firmware the rehearsal package is carried.
set -euo pipefail

usage() {
  echo "usage: $0 --key SECRET [--firmware KUP.tar] [--build-number N] OUTDIR" >&2
  exit 2
}

key="" firmware="" build_number="" outdir=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --key) [[ $# -ge 2 ]] || usage; key=$2; shift 2 ;;
    --firmware) [[ $# -ge 2 ]] || usage; firmware=$2; shift 2 ;;
    --build-number) [[ $# -ge 2 ]] || usage; build_number=$2; shift 2 ;;
    -*) usage ;;
    *) [[ -z "$outdir" ]] || usage; outdir=$1; shift ;;
  esac
done
[[ -n "$key" && -n "$outdir" ]] || usage
[[ -f "$key" ]] || { echo "No secret key file: $key" >&2; exit 1; }
if [[ -n "$firmware" ]]; then
  [[ -f "$firmware" ]] || { echo "No firmware package: $firmware" >&2; exit 1; }
  firmware=$(realpath "$firmware")
fi
key=$(realpath "$key")

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVA_RELEASE_BUILD:-$source_dir/build-release}
options=(-DCMAKE_BUILD_TYPE=Release -DKORVA_BUILD_TESTS=OFF -DKORVA_BUILD_BENCHMARKS=OFF
         "-DKORVA_FIRMWARE_PACKAGE=$firmware")
[[ -z "$build_number" ]] || options+=("-DKORVA_BUILD_NUMBER=$build_number")
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$source_dir" -B "$build" "${generator[@]}" "${options[@]}"
cmake --build "$build" -j"$(nproc)" --target setup korva-sign

# The version of the built updater names the release.
version=$(sed -n 's/^KORVA_SETUP_VERSION:INTERNAL=//p' "$build/CMakeCache.txt")
[[ -n "$version" ]] || { echo "The updater's version is unknown." >&2; exit 1; }
mkdir -p "$outdir"
target="$outdir/Korva-$version.exe"
# Signed before it takes its name: a failed signing never leaves an unsigned release.
rm -f "$target.tmp" "$target.tmp.sig"
trap 'rm -f "$target.tmp" "$target.tmp.sig"' EXIT
cp "$build/src/updater/setup" "$target.tmp"
chmod 0755 "$target.tmp"
"$build/tools/sign/korva-sign" sign "$key" "$target.tmp"
mv -f "$target.tmp.sig" "$target.sig"
mv -f "$target.tmp" "$target"
trap - EXIT
echo "$target"
