#!/usr/bin/env bash
# Brings translations/trawlmark_*.ts up to date with the texts of src/ui:
# a new or changed text comes in unfinished, a text gone is dropped. Run it
# after changing a text, then translate what is unfinished (Qt Linguist, or
# the file itself); the build's lrelease and the translations test fail
# until every language is complete again.
# Usage: scripts/update-translations.sh [LANGUAGE...]   (default: every shipped one)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build

lupdate=$(command -v lupdate || true)
[ -n "$lupdate" ] || lupdate=/usr/lib/qt6/bin/lupdate
languages=("$@")
if [ ${#languages[@]} -eq 0 ]; then
  for ts in translations/trawlmark_*.ts; do
    name=${ts##*/trawlmark_}
    languages+=("${name%.ts}")
  done
fi
for language in "${languages[@]}"; do
  # No source lines in the files: they would change with every edit of the code.
  "$lupdate" -silent -locations none -no-obsolete -source-language en -target-language "$language" \
    -I src src/ui -ts "translations/trawlmark_$language.ts"
done
