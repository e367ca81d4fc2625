#!/usr/bin/env bash
# The translations in the tree (one row per run):
#   complete  every language ships and lrelease finds every text of it
#             translated, with no entry unfinished, vanished or obsolete;
#   current   lupdate over the sources would change no .ts file, so no text
#             of the program is missing from them (after a change of a text:
#             scripts/update-translations.sh, then translate).
# Usage: translations_test.sh SOURCE_DIR ROW
set -euo pipefail
root=$1 row=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
tool() {  # name
  local path
  path=$(command -v "$1" || true)
  [ -n "$path" ] || path=/usr/lib/qt6/bin/$1
  [ -x "$path" ] || { echo "SKIP: $1 is not installed (qt6-l10n-tools)"; exit 77; }
  echo "$path"
}
work=$(mktemp -d "${TMPDIR:-/tmp}/trawl-translations-XXXXXX")
trap 'rm -rf "$work"' EXIT
languages="cs de es fr it ja nl pl pt_BR ru tr zh_CN"

case $row in
  complete)
    lrelease=$(tool lrelease)
    shipped=$(cd "$root/translations" && ls trawlmark_*.ts | sed 's/^trawlmark_//; s/\.ts$//' | sort | xargs)
    [ "$shipped" = "$languages" ] || fail "the languages in translations/ are '$shipped', not '$languages'"
    for language in $languages; do
      ts=$root/translations/trawlmark_$language.ts
      grep -q "<TS version=\"[0-9.]*\" language=\"$language\"" "$ts" || fail "$ts does not say it is $language"
      said=$("$lrelease" "$ts" -qm "$work/$language.qm")
      count=$(grep -c '<message' "$ts")
      grep -q "Generated $count translation(s) ($count finished and 0 unfinished)" <<<"$said" ||
        fail "$language is not complete: $said"
      ! grep -q 'Ignored\|untranslated' <<<"$said" || fail "$language leaves texts untranslated: $said"
      ! grep -nE 'type="(unfinished|vanished|obsolete)"' "$ts" || fail "$language has the entries above"
    done
    echo "$languages: complete"
    ;;
  current)
    lupdate=$(tool lupdate)
    cp -r "$root/translations" "$work/after"
    for ts in "$work"/after/*.ts; do
      language=${ts##*/trawlmark_}
      language=${language%.ts}
      # As scripts/update-translations.sh runs it. Compared by what it finds,
      # not byte for byte: another Qt's lupdate may lay the file out otherwise.
      "$lupdate" -silent -locations none -no-obsolete -source-language en -target-language "$language" \
        -I "$root/src" "$root/src/ui" -ts "$ts" >/dev/null
      before=$(grep -c '<message' "$root/translations/${ts##*/}")
      after=$(grep -c '<message' "$ts")
      new=$(grep -c 'type="unfinished"' "$ts" || true)
      [ "$new" -eq 0 ] && [ "$after" -eq "$before" ] ||
        fail "translations/${ts##*/} is behind the sources ($new texts new or changed, $before before, $after now):" \
          "run scripts/update-translations.sh and translate what it adds"
    done
    echo "every text of the sources is in translations/"
    ;;
  *) echo "translations_test.sh: no row '$row'" >&2; exit 2 ;;
esac
