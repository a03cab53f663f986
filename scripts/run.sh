#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/build.sh

if [[ -x build/src/app/tagdesk ]]; then
    exec build/src/app/tagdesk "$@"
fi

# Until the windows exist, show the command-line companion at work on a sample label file.
cli=build/src/cli/tagdesk-cli
sample=$(mktemp -d)/Sample.lbl
"$cli" create "$sample"
"$cli" add "$sample" --spine 'QA\n76.73\nC153' --author1 'Stroustrup, Bjarne' \
    --title1 'The C++ programming language' --copies 2 --edited
"$cli" add "$sample" --spine 'Z\n693\nT39' --author1 'Taylor, Arlene G.' \
    --title1 'The organization of information' --marked
"$cli" add "$sample" --spine 'PS\n3545\nW5' --author1 'Wharton, Edith' \
    --title1 'The age of innocence'
echo "Label file: $sample"
"$cli" stats "$sample"
"$cli" list "$sample" --order spine
