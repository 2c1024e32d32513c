#!/usr/bin/env bash
# Builds the Debian package and checks it:
#   bash scripts/package.sh
# Installs the packaging tools and the package's build dependencies when missing (through apt-get,
# with sudo when not root), builds build-deb/brantel_<version>_<arch>.deb from a copy of the tree
# with dpkg-buildpackage, then fails on any lintian error or warning, on an AppStream file that
# appstreamcli does not accept, or on a menu entry that desktop-file-validate does not accept.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-deb

bash "$root/scripts/install-deps.sh" debhelper dpkg-dev lintian appstream desktop-file-utils
# What debian/control asks for to build, less what is there: "name (>= version)" without the version.
cd "$root"
unmet=$(dpkg-checkbuilddeps 2>&1 | sed -n 's/.*Unmet build dependencies: //p' |
    sed -e 's/([^)]*)//g' -e 's/|[^ ]*//g')
# With no names, install-deps.sh would install the whole of packages.txt.
# shellcheck disable=SC2086  # one word per package
[[ -z ${unmet//[[:space:]]/} ]] || bash "$root/scripts/install-deps.sh" $unmet

# Built from a copy of the tree (its files as git knows them, edits included), inside build-deb/:
# dpkg-buildpackage leaves the package in the folder above the source.
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
rm -rf "$out"
mkdir -p "$out/source"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [[ -e $file ]] && printf '%s\0' "$file"; done |
        tar -C "$root" --null -T - -cf - | tar -C "$out/source" -xf -
else
    tar -C "$root" --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$out/source" -xf -
fi
started=$(date +%s)
(cd "$out/source" && dpkg-buildpackage -us -uc -b -j"$(nproc)")
deb=$out/brantel_${version}_${arch}.deb
echo "Built $deb in $(($(date +%s) - started)) s"

echo "=== lintian"
# Informational tags are shown and pass, but for those of the hardening flags: a missing one
# (immediate binding, fortified functions) is only informational to lintian.
status=0
report=$(lintian --fail-on error,warning --info --display-info \
    "$out"/brantel_"${version}"_"${arch}".changes 2>&1) || status=$?
printf '%s\n' "$report"
[[ $status -eq 0 ]] || { echo "lintian: errors or warnings (exit $status)" >&2; exit 1; }
if grep -q '^[EWI]: .*: hardening-' <<<"$report"; then
    echo "lintian: a hardening flag is missing" >&2
    exit 1
fi

echo "=== AppStream and the menu entry"
rm -rf "$out/contents"
dpkg-deb -x "$deb" "$out/contents"
appstreamcli validate --no-net "$out"/contents/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$out"/contents/usr/share/applications/*.desktop
echo "Package ready: $deb"
