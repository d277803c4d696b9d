#!/usr/bin/env bash
# Usage: tools/winget-manifest.sh INSTALLER RELEASE_URL FOLDER
# Writes the winget manifest of the Windows installer INSTALLER (a cifre-VERSION-....msi) into
# FOLDER: the version, installer and default locale (Italian) files of winget's multi-file
# manifest, with an English locale beside them. RELEASE_URL is the folder, on the web, that will
# hold the release's files; the installer's address is RELEASE_URL/ and its name. The version,
# the product code and the upgrade code are read from the installer itself, with msiinfo, and
# its SHA256 is taken here. tools/make-packages.sh runs it; nothing is submitted anywhere.
set -euo pipefail
. "$(dirname "$0")/options.sh"
check_arguments "" 3 3 "$@"
installer=${arguments[0]}
release_url=${arguments[1]%/}
folder=${arguments[2]}
[ -f "$installer" ] || refuse "no installer '$installer'"
# winget downloads installers over HTTPS only.
[[ $release_url == https://?* ]] || refuse "the release address '$release_url' is not https://"

property() {
  msiinfo export "$installer" Property | tr -d '\r' | awk -F '\t' -v name="$1" '
    $1 == name { print $2; found = 1 }
    END { exit !found }'
}
version=$(property ProductVersion)
product_code=$(property ProductCode)
upgrade_code=$(property UpgradeCode)
publisher=$(property Manufacturer)
sha256=$(sha256sum "$installer" | awk '{ print toupper($1) }')
release_date=$(sed -n "s/^## $version - \([0-9-]*\)$/\1/p" "$(dirname "$0")/../CHANGELOG.md")
[ -n "$release_date" ] || refuse "CHANGELOG.md has no release $version"

identifier=cifre.cifre
schema=1.12.0
mkdir -p "$folder"
# Every file opens with the schema that editors check it against, and names the package.
header() {
  echo "# yaml-language-server: \$schema=https://aka.ms/winget-manifest.$1.$schema.schema.json"
  echo "PackageIdentifier: $identifier"
  echo "PackageVersion: $version"
}

{
  header version
  echo "DefaultLocale: it-IT"
  echo "ManifestType: version"
  echo "ManifestVersion: $schema"
} >"$folder/$identifier.yaml"

{
  header installer
  cat <<EOF
InstallerLocale: it-IT
InstallerType: msi
Scope: user
UpgradeBehavior: install
ReleaseDate: $release_date
Installers:
- Architecture: x64
  InstallerUrl: $release_url/$(basename "$installer")
  InstallerSha256: $sha256
  ProductCode: '$product_code'
  AppsAndFeaturesEntries:
  - DisplayName: cifre
    Publisher: $publisher
    DisplayVersion: $version
    ProductCode: '$product_code'
    UpgradeCode: '$upgrade_code'
ManifestType: installer
ManifestVersion: $schema
EOF
} >"$folder/$identifier.installer.yaml"

# locale FILE_TYPE LOCALE SHORT_DESCRIPTION DESCRIPTION
locale() {
  # The schema defines Moniker for the default locale alone.
  local moniker=""
  [ "$1" != defaultLocale ] || moniker=$'Moniker: cifre\n'
  header "$1"
  cat <<EOF
PackageLocale: $2
Publisher: $publisher
PackageName: cifre
License: MIT
ShortDescription: $3
Description: |-
$(echo "$4" | fmt -w 96 | sed 's/^/  /')
${moniker}ManifestType: $1
ManifestVersion: $schema
EOF
}
locale defaultLocale it-IT "Le cifre dopo la virgola di 3, una alla volta." \
  "cifre chiede, una alla volta, le cifre che seguono la virgola di un numero la cui parte \
intera è 3, finché non si scrive -1; poi mostra \"3.\" seguito da tutte le cifre inserite, su \
una riga. Si usa nella console, o con le cifre prese da un file." \
  >"$folder/$identifier.locale.it-IT.yaml"
locale locale en-US "The digits after the point of 3, one at a time (in Italian)." \
  "cifre asks, in Italian, for the digits after the decimal separator of a number whose whole \
part is 3, one whole number at a time, until -1 is typed; then it shows \"3.\" followed by every \
entry on one line. It runs in the console, or with the digits taken from a file." \
  >"$folder/$identifier.locale.en-US.yaml"
