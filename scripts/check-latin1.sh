#!/usr/bin/env bash
# Fails on a non-ASCII character inside a Latin-1 literal: QLatin1String, QLatin1StringView, QLatin1Char,
# QString::fromLatin1 or the _L1 suffix. The sources are UTF-8, so such a literal holds the bytes of a Thai
# text read as Latin-1 characters: it never equals the text it shows. Thai text takes QStringLiteral.
# Usage: scripts/check-latin1.sh [file or folder ...] (default: src tools tests bench)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$#" -eq 0 ]; then
    set -- src tools tests bench
fi

files=$(find "$@" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) | sort)
[ -n "$files" ] || exit 0

# shellcheck disable=SC2086
perl -0777 -ne '
    my $file = $ARGV;
    my $text = $_;
    # A string literal (with its escapes) or a character literal.
    my $str = qr/"(?:[^"\\\n]|\\.)*"/;
    my $chr = qr/\x27(?:[^\x27\\\n]|\\.)+\x27/;
    my @hits;
    while ($text =~ /\b(?:QLatin1String|QLatin1StringView|QLatin1Char|fromLatin1)\s*\(\s*((?:$str\s*)+|$chr)/g) {
        push @hits, [$-[0], $1];
    }
    while ($text =~ /((?:$str\s*)*$str)_L1\b/g) {
        push @hits, [$-[0], $1];
    }
    for my $hit (@hits) {
        my ($at, $literal) = @$hit;
        # Raw bytes above 0x7F, or an escape that names one (\xE0, \u0E2A, octal \340).
        next unless $literal =~ /[^\x00-\x7F]|\\x[89a-fA-F][0-9a-fA-F]|\\[uU][0-9a-fA-F]{4}|\\[23][0-7]{2}/;
        my $line = 1 + (substr($text, 0, $at) =~ tr/\n//);
        print "$file:$line: non-ASCII text in a Latin-1 literal: $literal\n";
        $main::bad = 1;
    }
    END { exit($main::bad ? 1 : 0) }
' $files
