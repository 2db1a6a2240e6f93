#!/usr/bin/env bash
# Brings translations/*.ts up to date with the texts of the sources: new texts come in
# unfinished, texts gone from the sources are dropped. Fill in the English of the new
# ones (Qt Linguist, or by hand: the <translation> element, without type="unfinished");
# the lupdate check of the suite (check_translations) fails until every one is done.
#   scripts/update-translations.sh [LUPDATE OPTIONS...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lupdate=${NQ48_LUPDATE:-/usr/lib/qt6/bin/lupdate}
if [[ ! -x $lupdate ]]; then
    "$root/scripts/install-deps.sh"
fi
cd "$root"
# The GUI's folders only: nq48ctl and the simulator stay English.
for ts in translations/nq48configtool_*.ts; do
    "$lupdate" -silent -locations none -no-obsolete -source-language ja \
        -target-language "$(basename "$ts" .ts | sed 's/.*_//')" "$@" \
        src/widgets src/pages src/gui -ts "$ts"
done
