#!/usr/bin/env bash
# make-sounds.sh: regenerates the sound files Velorin ships in data/muzikler/.
#
#   anons1.mp3        chime + Turkish announcement calling students to class
#   anons2.mp3        chime + Turkish announcement calling teachers to class
#   saygidurusu.mp3   soft tone, one minute of silence, soft tone
#   siren.mp3         rising and falling alarm siren
#   zil-ogrenci.mp3   default student-entry bell (electric school bell)
#   zil-ogretmen.mp3  default teacher-entry bell (four-note tower chime)
#   zil-cikis.mp3     default lesson-exit bell (bright three-tone ding)
#   teneffus-1.mp3    break music, 4/4, C major
#   teneffus-2.mp3    break music, waltz, G major
#
# Everything is synthesised here; nothing is recorded. The generated files are
# kept in the repository, so building Velorin needs none of these tools.
#
# Needs (Debian/Ubuntu): sox libsox-fmt-mp3 espeak-ng lame
#   apt-get install --no-remove sox libsox-fmt-mp3 espeak-ng lame
# espeak-ng must have its Turkish voice (-v tr), which the standard
# espeak-ng-data package contains.
#
# Usage: data/make-sounds.sh [output-folder]   (default: data/muzikler beside
# this script). Re-running gives the same files: sox runs in repeatable mode,
# so even the noise inside the plucked notes is seeded the same way each time.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-$here/muzikler}

for tool in sox espeak-ng lame awk; do
    command -v "$tool" >/dev/null || { echo "make-sounds: $tool is missing" >&2; exit 1; }
done
if ! espeak-ng --voices=tr | grep -q '[[:space:]]tr[[:space:]]'; then
    echo "make-sounds: espeak-ng has no Turkish voice" >&2; exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

export LC_ALL=C.UTF-8   # decimal points in awk/sox numbers, UTF-8 for espeak text

RATE=44100
made=()
# Every file is levelled to this RMS (dBFS) before encoding; peaks must stay
# under PEAK_MAX so nothing clips on the school's amplifier.
TARGET_RMS=-18
PEAK_MAX=-2

# -R: repeatable (fixed seeds), -D: no dither, so re-runs are identical.
sx() { sox -R -D -V2 "$@"; }

calc() { awk "BEGIN { printf \"%.6f\", $* }"; }

# Frequencies (Hz) of the notes C0..B8 in scientific notation, A4 = 440,
# equal temperament. Sharps and flats both work: HZ[F#4], HZ[Gb4].
declare -A HZ=()
while read -r name f; do HZ[$name]=$f; done < <(awk 'BEGIN {
    split("C C# D D# E F F# G G# A A# B", sharp, " ")
    split("C Db D Eb E F Gb G Ab A Bb B", flat, " ")
    for (o = 0; o <= 8; o++) for (i = 1; i <= 12; i++) {
        f = 440 * 2 ^ (((o + 1) * 12 + i - 1 - 69) / 12)
        printf "%s%d %.4f\n", sharp[i], o, f
        if (flat[i] != sharp[i]) printf "%s%d %.4f\n", flat[i], o, f
    }
}')

stat_of() {   # stat_of FILE "RMS lev dB" -> number
    sox "$1" -n stats 2>&1 | awk -v k="$2" 'index($0, k) == 1 { print $NF }'
}

# Struck tone built from decaying sine partials.
#   strike OUT FREQ LEN ATTACK  ratio amp t60  [ratio amp t60 ...]
# t60 is the time (s) the partial takes to fall by 60 dB. Amplitudes are
# scaled so that they add up to 0.9.
strike() {
    local dst=$1 f=$2 len=$3 att=$4; shift 4
    local inputs=() pf amp span fit
    # one line per audible partial: frequency, amplitude, fade length, pad/trim
    while read -r pf amp span fit; do
        inputs+=(-v 1 "|sox -R -D -V1 -r $RATE -c 1 -n -p synth $span sine $pf vol $amp fade l 0 $span $span fade h $att $fit")
    done < <(awk -v f="$f" -v len="$len" -v partials="$*" 'BEGIN {
        n = split(partials, s, " ")
        for (i = 1; i <= n; i += 3) sum += s[i + 1]
        for (i = 1; i <= n; i += 3) {
            pf = f * s[i]; if (pf >= 16000) continue
            span = s[i + 2] * 100 / 60          # fade l falls 100 dB over its length
            fit = span < len ? sprintf("pad 0 %.6f", len - span) : sprintf("trim 0 %.6f", len)
            printf "%.4f %.6f %.6f %s\n", pf, 0.9 * s[i + 1] / sum, span, fit
        }
    }')
    # the short fade at the end hides whatever is still ringing
    sx -m "${inputs[@]}" "$dst" fade t 0 "$len" 0.03
}

# Place sound files on a timeline and mix them.
#   timeline OUT VOLUME  time file  [time file ...]
timeline() {
    local dst=$1 vol=$2; shift 2
    local inputs=()
    while (($#)); do
        inputs+=(-v "$vol" "|sox -R -D -V1 $2 -p pad $1")
        shift 2
    done
    if ((${#inputs[@]} == 3)); then
        inputs+=(-v 0 "|sox -R -D -V1 -n -r $RATE -c 1 -p trim 0 0.01")
    fi
    sx -m "${inputs[@]}" "$dst"
}

# Last step for every file: highpass, level to TARGET_RMS, short fades against
# clicks, check the peak, then encode.
#   finish NAME SRC.wav BITRATE [RMS_FROM.wav]
# RMS_FROM, when given, is the file whose RMS sets the gain (the silence file
# levels on its tone alone).
finish() {
    local name=$1 src=$2 kbps=$3 ref=${4:-$2}
    local rms gain peak len
    sx "$src" "$work/$name.hp.wav" highpass 60
    if [[ $ref != "$src" ]]; then sx "$ref" "$work/$name.ref.wav" highpass 60; ref=$work/$name.ref.wav
    else ref=$work/$name.hp.wav; fi
    rms=$(stat_of "$ref" "RMS lev dB")
    gain=$(calc "$TARGET_RMS - ($rms)")
    len=$(soxi -D "$work/$name.hp.wav")
    sx "$work/$name.hp.wav" -b 16 "$work/$name.final.wav" gain "$gain" fade h 0.01 "$len" 0.05
    peak=$(stat_of "$work/$name.final.wav" "Pk lev dB")
    if awk "BEGIN { exit !($peak > $PEAK_MAX) }"; then
        echo "make-sounds: $name peaks at $peak dBFS (limit $PEAK_MAX)" >&2; exit 1
    fi
    lame --quiet --noreplaygain -m m --resample 44.1 -b "$kbps" --cbr -q 2 \
        "$work/$name.final.wav" "$out/$name.mp3"
    printf '  %-18s %6.2f s  gain %+6.2f dB\n' "$name.mp3" "$len" "$gain"
    made+=("$out/$name.mp3")
}

# ---------------------------------------------------------------- timbres

# Soft vibraphone-like chime used before announcements.
chime() { strike "$1" "${HZ[$2]:?}" 2.6 0.006  1 1 2.6  2 0.06 1.2  4 0.16 0.7  10 0.03 0.25; }
# Tubular chime for the teacher bell.
tube() { strike "$1" "${HZ[$2]:?}" "$3" 0.003  0.5 0.12 5  1 1 4.5  2 0.45 3  3 0.22 2  4.07 0.16 1.2  5.23 0.07 0.6; }
# Bright glockenspiel-like ding for the exit bell.
glock() { strike "$1" "${HZ[$2]:?}" 2.4 0.001  1 1 2.2  2 0.18 1.2  2.76 0.3 0.6  5.4 0.12 0.3; }
# Music-box note for the waltz melody.
mbox() { strike "$1" "${HZ[$2]:?}" "$3" 0.002  1 1 1.8  2 0.12 0.9  3 0.1 0.5  5.04 0.04 0.2; }

pluck() {   # pluck OUT NOTE LEN
    sx -r $RATE -c 1 -n "$1" synth "$3" pluck "${HZ[$2]:?}" fade h 0.002 "$3" 0.04
}

declare -A CHORD=(
    [C]="C4 E4 G4"  [Am]="A3 C4 E4" [F]="A3 C4 F4"  [G]="G3 B3 D4"  [Em]="G3 B3 E4"
    [Dm]="A3 D4 F4" [D]="A3 D4 F#4" [Bm]="B3 D4 F#4" [D7]="A3 C4 F#4"
)
declare -A ROOT=(
    [C]=C3 [Am]=A2 [F]=F2 [G]=G2 [Em]=E3 [Dm]=D3 [D]=D3 [Bm]=B2 [D7]=D3
)

# Soft sustained triad (sines with a little second harmonic).
pad() {   # pad OUT CHORD LEN
    local dst=$1 len=$3 n i=0 inputs=()
    for n in ${CHORD[$2]}; do
        local f=${HZ[$n]:?}
        sx -c 2 -r $RATE -n -c 1 "$dst.$i.wav" synth "$len" sine "$f" sine "$(calc "$f * 2")" \
            remix 1v0.25,2v0.05 fade h 0.25 "$len" 0.5
        inputs+=(-v 1 "$dst.$i.wav"); i=$((i + 1))
    done
    sx -m "${inputs[@]}" "$dst"
    rm -f "$dst".?.wav
}

# Render one voice of a tune.
#   voice OUT INSTRUMENT BEAT_SECONDS BEATS_PER_BAR RING_SECONDS VOLUME tokens...
# Tokens are NOTE:BEATS (or CHORD:BEATS for pad/bass/chords), r:BEATS is a rest.
# Notes are rendered one by one, mixed bar by bar, then the bars are mixed.
voice() {
    local dst=$1 inst=$2 beat=$3 bpb=$4 ring=$5 vol=$6; shift 6
    local sym beats len bar offset n=0
    local -A barfiles=()
    mkdir -p "$dst.d"
    # schedule: symbol, length in beats, sounding length (s), bar, start
    # within the bar (s)
    while read -r sym beats len bar offset; do
        local f="$dst.d/n$n.wav"
        case $inst in
            pluck) pluck "$f" "$sym" "$len" ;;
            mbox)  mbox "$f" "$sym" "$len" ;;
            bass)  pluck "$f" "${ROOT[$sym]}" "$len" ;;
            pad)   pad "$f" "$sym" "$(calc "$beats * $beat + 0.4")" ;;
            chords)                                   # after-beat chord of a waltz
                local parts=() m
                for m in ${CHORD[$sym]}; do
                    parts+=(-v 0.33 "|sox -R -D -V1 -r $RATE -c 1 -n -p synth $len pluck ${HZ[$m]:?} fade h 0.002 $len 0.04")
                done
                sx -m "${parts[@]}" "$f" ;;
        esac
        barfiles[$bar]+=" $offset $f"
        n=$((n + 1))
    done < <(printf '%s\n' "$@" | awk -F: -v beat="$beat" -v bpb="$bpb" -v ring="$ring" '{
        if ($1 != "r") {
            bar = int(t / bpb + 1e-9)
            printf "%s %s %.6f %d %.6f\n", $1, $2, $2 * beat + ring, bar, (t - bar * bpb) * beat
        }
        t += $2
    }')
    local bars=() b
    for b in "${!barfiles[@]}"; do
        # shellcheck disable=SC2086
        timeline "$dst.d/bar$b.wav" "$vol" ${barfiles[$b]}
        bars+=("$(calc "$b * $bpb * $beat")" "$dst.d/bar$b.wav")
    done
    timeline "$dst" 1 "${bars[@]}"
    rm -rf "$dst.d"
}

# Turkish speech, cleaned up for a PA system.
speak() {   # speak OUT "text"
    espeak-ng -b 1 -v tr -s 155 -p 45 -g 2 -w "$1.raw.wav" "$2"
    # levelling compressor, then a fast look-ahead limiter to tame plosives
    sx "$1.raw.wav" -r $RATE "$1" rate -v $RATE highpass 120 equalizer 2800 1.2q 3 \
        silence 1 0.02 0.2% reverse silence 1 0.02 0.2% reverse \
        compand 0.002,0.1 6:-60,-60,-40,-24,-20,-14,0,-10 0 -90 0.005 \
        compand 0,0.1 -14.1,-14.1,-14,-14,0,-12 0 -90 0.003
    rm -f "$1.raw.wav"
}

echo "make-sounds: writing into $out"

# ---------------------------------------------------------------- announcements
# Chime and voice are levelled separately first so the chime sits a little
# under the speech.
announce() {   # announce NAME "text" time note [time note ...]
    local name=$1 text=$2; shift 2
    local d=$work/$name parts=() i=0 t0
    mkdir -p "$d"
    while (($#)); do
        chime "$d/c$i.wav" "$2"; parts+=("$1" "$d/c$i.wav"); t0=$1; shift 2; i=$((i + 1))
    done
    timeline "$d/chime.wav" 0.5 "${parts[@]}"
    speak "$d/voice.wav" "$text"
    local crms vrms
    crms=$(stat_of "$d/chime.wav" "RMS lev dB"); vrms=$(stat_of "$d/voice.wav" "RMS lev dB")
    sx "$d/chime.wav" "$d/chime-l.wav" gain "$(calc "-28 - ($crms)")"
    sx "$d/voice.wav" "$d/voice-l.wav" gain "$(calc "-24 - ($vrms)")"
    timeline "$d/mix.wav" 1  0 "$d/chime-l.wav"  "$(calc "$t0 + 0.75")" "$d/voice-l.wav"
    sx "$d/mix.wav" "$d/full.wav" pad 0.1 0.3
    finish "$name" "$d/full.wav" 96
}
announce anons1 "Sevgili öğrenciler, ders başlamak üzeredir. Lütfen sınıflarınıza geçiniz." \
    0 G5  0.6 E5
announce anons2 "Sayın öğretmenlerimiz, ders başlamıştır. Lütfen derslerinize giriniz." \
    0 C5  0.35 E5  0.7 G5

# ---------------------------------------------------------------- moment of silence
# 2.2 s tone, 60 s of silence, the same tone again.
d=$work/saygi; mkdir -p "$d"
sx -c 3 -r $RATE -n -c 1 "$d/tone.wav" synth 2.2 sine 440 sine 880 sine 1320 \
    remix 1v0.6,2v0.12,3v0.03 fade h 0.5 2.2 1.0
sx -r $RATE -c 1 -n "$d/quiet.wav" trim 0 60
sx "$d/tone.wav" "$d/quiet.wav" "$d/tone.wav" "$d/full.wav" pad 0.1 0.3
finish saygidurusu "$d/full.wav" 64 "$d/tone.wav"

# ---------------------------------------------------------------- siren
# Linear sweeps 500 -> 1300 Hz in 2.5 s, a short hold, and back. Each segment
# lasts a whole number of cycles of every partial ((f1+f2)/2 * T is an
# integer), so the segments join without a phase jump.
d=$work/siren; mkdir -p "$d"
sweep() {   # sweep OUT SECONDS F1 F2
    sx -c 3 -r $RATE -n -c 1 "$1" synth "$2" \
        sine "$3:$4" sine "$(($3 * 2)):$(($4 * 2))" sine "$(($3 * 3)):$(($4 * 3))" \
        remix 1v0.6,2v0.25,3v0.12
}
sweep "$d/up.wav" 2.5 500 1300
sweep "$d/hold.wav" 0.6 1300 1300
sweep "$d/down.wav" 2.5 1300 500
sweep "$d/last.wav" 3 1300 300
segs=()
for _ in 1 2 3 4; do segs+=("$d/up.wav" "$d/hold.wav" "$d/down.wav"); done
segs[${#segs[@]}-1]=$d/last.wav
sx "${segs[@]}" "$d/siren.wav" fade h 0.6 0 1.5 pad 0.05 0.2
finish siren "$d/siren.wav" 96

# ---------------------------------------------------------------- bells
# Student bell: an electric school bell. A metal gong (inharmonic partials,
# two of them slightly detuned so they beat) struck by a clapper 19 times a
# second for 7 s, then left to ring out.
d=$work/ogrenci; mkdir -p "$d"
sx -c 7 -r $RATE -n -c 1 "$d/gong.wav" synth 9.5 \
    sine 760 sine 766 sine 1870 sine 1882 sine 3410 sine 4980 sine 6900 \
    remix 1v0.24,2v0.12,3v0.18,4v0.08,5v0.11,6v0.06,7v0.025
sx "$d/gong.wav" "$d/gong-ring.wav" trim 0 7 synth exp amod 19 15 0 1 5
# the clatter of the clapper itself: short bursts of band-limited noise
sx -r $RATE -c 1 -n "$d/clatter.wav" synth 7 whitenoise synth exp amod 19 0 0 1 15 \
    bandpass 3200 1.2q vol 0.3
sx -m -v 1 "$d/gong-ring.wav" -v 1 "$d/clatter.wav" "$d/ring.wav" fade h 0.01
sx "$d/gong.wav" "$d/tail.wav" trim 7 fade l 0 2.5 2.5
sx "$d/ring.wav" "$d/tail.wav" "$d/bell.wav" pad 0.05 0.2
finish zil-ogrenci "$d/bell.wav" 96

# Teacher bell: four-note tower chime, two phrases, in E major.
d=$work/ogretmen; mkdir -p "$d"
tl=(); i=0
for ev in 0:G#5 0.8:F#5 1.6:E5 2.4:B4  4.0:E5 4.8:G#5 5.6:F#5 6.4:B4; do
    tube "$d/t$i.wav" "${ev#*:}" 3.6
    tl+=("${ev%%:*}" "$d/t$i.wav"); i=$((i + 1))
done
timeline "$d/bell.wav" 0.45 "${tl[@]}"
sx "$d/bell.wav" "$d/full.wav" pad 0.05 0.1
finish zil-ogretmen "$d/full.wav" 96

# Exit bell: bright rising three-tone ding, three times, then once falling.
d=$work/cikis; mkdir -p "$d"
tl=(); i=0
for ev in 0:C6 0.28:E6 0.56:G6  1.6:C6 1.88:E6 2.16:G6  3.2:C6 3.48:E6 3.76:G6 \
          4.8:G6 5.08:E6 5.36:C6; do
    glock "$d/g$i.wav" "${ev#*:}"
    tl+=("${ev%%:*}" "$d/g$i.wav"); i=$((i + 1))
done
timeline "$d/bell.wav" 0.45 "${tl[@]}"
sx "$d/bell.wav" "$d/full.wav" pad 0.05 0.1
finish zil-cikis "$d/full.wav" 96

# ---------------------------------------------------------------- break music
# Soften the pluck attacks, small room reverb, a tail to let it ring out, then encode.
music_out() {   # music_out NAME MIX.wav REVERB_PERCENT ROOM_SCALE
    local len
    sx "$2" "$work/$1.rev.wav" gain -6 lowpass 7000 pad 0.1 1.5 reverb "$3" 50 "$4"
    len=$(soxi -D "$work/$1.rev.wav")
    sx "$work/$1.rev.wav" "$work/$1.full.wav" fade t 0 "$len" 1.5
    finish "$1" "$work/$1.full.wav" 96
}

# Tune 1: 4/4 at 100 bpm, C major. Plucked melody over a soft pad and a
# plucked bass on beats 1 and 3. Form A B A', 24 bars.
d=$work/t1; mkdir -p "$d"
beat=0.6
melA=(E5:1 D5:0.5 C5:0.5 D5:1 E5:1   C5:1.5 B4:0.5 A4:2   A4:1 C5:1 F5:1.5 E5:0.5   D5:1 B4:1 G4:2
      E5:1 D5:0.5 C5:0.5 D5:1 E5:1   A5:1.5 G5:0.5 E5:2   F5:1 E5:1 D5:1 B4:1)
melB=(A4:1 C5:1 F5:1 A5:1   G5:1.5 F5:0.5 D5:2   E5:1 G5:1 E5:1 B4:1   C5:1.5 B4:0.5 A4:2
      D5:1 F5:1 A5:1 F5:1   G5:1.5 F5:0.5 D5:1 B4:1   C5:1 E5:1 A5:1 G5:1   F5:1 E5:1 D5:2)
mel=("${melA[@]}" C5:3 r:1 "${melB[@]}" "${melA[@]}" C5:4)
chA=(C:4 Am:4 F:4 G:4 C:4 Am:4 F:2 G:2 C:4)
chB=(F:4 G:4 Em:4 Am:4 Dm:4 G:4 C:2 Am:2 Dm:2 G:2)
chords=("${chA[@]}" "${chB[@]}" "${chA[@]}")
bass=()
for c in "${chords[@]}"; do
    n=${c%%:*}; b=${c##*:}
    if [[ $b == 4 ]]; then bass+=("$n:2" "$n:2"); else bass+=("$c"); fi
done
voice "$d/mel.wav"  pluck "$beat" 4 0.8 0.45 "${mel[@]}"
voice "$d/pad.wav"  pad   "$beat" 4 0   0.5 "${chords[@]}"
voice "$d/bass.wav" bass  "$beat" 4 0.4 0.4 "${bass[@]}"
sx -m -v 0.55 "$d/mel.wav" -v 0.4 "$d/pad.wav" -v 0.3 "$d/bass.wav" "$d/mix.wav"
music_out teneffus-1 "$d/mix.wav" 35 60

# Tune 2: waltz at 108 bpm, G major. Music-box melody, plucked bass on the
# first beat and plucked chords on the other two. Form A A' B A', 32 bars.
d=$work/t2; mkdir -p "$d"
beat=0.5556
A1=(B4:2 D5:1  A4:2 F#4:1  G4:1 B4:1 E5:1  E5:2 D5:1  B4:1.5 A4:0.5 G4:1  A4:2 D5:1
    C5:1 B4:1 A4:1  A4:3)
A2=(B4:2 D5:1  A4:2 F#4:1  G4:1 B4:1 E5:1  G5:2 E5:1  D5:1.5 B4:0.5 G4:1  A4:1 B4:1 C5:1
    A4:2 F#4:1  G4:3)
B=(E5:2 B4:1  C5:2 E5:1  D5:2 B4:1  A4:2 D5:1  G5:2 E5:1  E5:1 D5:1 C5:1  C5:1 B4:1 A4:1
   F#4:1 A4:1 D5:1)
mel=("${A1[@]}" "${A2[@]}" "${B[@]}" "${A2[@]}")
hA1=(G D Em C G D C D)
hA2=(G D Em C G D D7 G)
hB=(Em C G D Em C Am D)
bass=(); acc=()
for c in "${hA1[@]}" "${hA2[@]}" "${hB[@]}" "${hA2[@]}"; do
    bass+=("$c:3"); acc+=("r:1" "$c:1" "$c:1")
done
voice "$d/mel.wav"  mbox   "$beat" 3 1.2 0.45 "${mel[@]}"
voice "$d/bass.wav" bass   "$beat" 3 0.3 0.4 "${bass[@]}"
voice "$d/acc.wav"  chords "$beat" 3 0.1 0.3 "${acc[@]}"
sx -m -v 0.55 "$d/mel.wav" -v 0.3 "$d/bass.wav" -v 0.25 "$d/acc.wav" "$d/mix.wav"
music_out teneffus-2 "$d/mix.wav" 40 70

# ---------------------------------------------------------------- report
# Decode what was written and show what a player will get.
echo "make-sounds: decoded check (length, peak, RMS)"
for f in "${made[@]}"; do
    sox "$f" -n stats 2>&1 | awk -v f="${f##*/}" -v lim=-1 '
        /^Length s/   { len = $NF }
        /^Pk lev dB/  { pk = $NF }
        /^RMS lev dB/ { rms = $NF }
        END {
            printf "  %-18s %6.2f s  peak %6.2f dBFS  RMS %6.2f dBFS\n", f, len, pk, rms
            if (pk > lim) { print "make-sounds: " f " peaks above " lim " dBFS" > "/dev/stderr"; exit 1 }
        }'
done
echo "make-sounds: done"
