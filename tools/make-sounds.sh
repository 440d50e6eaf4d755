#!/usr/bin/env bash
# Regenerates the game's sound effects and music loops with sox (a tool for making these assets
# only; the game never runs it). Usage: tools/make-sounds.sh [OUTPUT_DIR]
#
# Everything is synthesised: layered noise bursts with fast decays for shots and hits, a low
# rumble for the explosion, sine blips for the interface, chord pads over a beat for the music.
# Effects are mono 22050 Hz WAV, the two 20 s music loops are Vorbis.
set -euo pipefail

# sox itself, with its Vorbis writer (libsox-fmt-all on Debian), and bc for the arithmetic.
"$(dirname "$0")/deps.sh" sox libsox-fmt-all bc

# -R: the same noise and dither on every run, so regenerating changes no committed file.
export SOX_OPTS="-R"
# -G gives headroom where layers add up, instead of clipping them. Only mixes take it: in a
# single layer it would wrap a filter followed by overdrive, which takes no headroom back, and
# sox stops there ("gain: can't reclaim headroom").

out="${1:-$(cd "$(dirname "$0")/.." && pwd)/assets/audio}"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

fmt=(-r 22050 -c 1 -b 16)

# gen FILE DURATION SYNTH-ARGS... [EFFECTS...]: one synthesised layer.
gen() {
    local file=$1
    shift
    sox -n "${fmt[@]}" "$tmp/$file" synth "$@"
}

# mixdown OUT [-v GAIN] LAYER...: mixes layers (shorter ones end in silence) into OUT,
# normalised.
mixdown() {
    local file=$1
    shift
    local args=() inputs=0
    while (($#)); do
        if [[ $1 == -v ]]; then
            args+=(-v "$2")
            shift 2
        else
            args+=("$tmp/$1")
            inputs=$((inputs + 1))
            shift
        fi
    done
    # sox refuses to "mix" a single input.
    local mix=()
    ((inputs > 1)) && mix=(-m)
    sox -G "${mix[@]}" "${args[@]}" "${fmt[@]}" "$out/$file" gain -n -1
}

# delayed NAME IN SECONDS: a copy of a layer starting later.
delayed() { sox "$tmp/$2" "$tmp/$1" pad "$3" 0; }

# --- weapons ----------------------------------------------------------------------------------

gen p_crack.wav 0.08 whitenoise gain -4 highpass 1800 fade l 0 0.08 0.078
gen p_body.wav 0.35 pinknoise lowpass 2600 fade l 0 0.35 0.34
gen p_thump.wav 0.15 sine 160:45 fade l 0 0.15 0.14
mixdown gunshot_pistol.wav -v 0.3 p_crack.wav -v 0.4 p_body.wav -v 0.35 p_thump.wav

gen r_crack.wav 0.06 whitenoise gain -4 highpass 2400 fade l 0 0.06 0.058
gen r_body.wav 0.5 pinknoise lowpass 3500 overdrive 12 fade l 0 0.5 0.49
gen r_thump.wav 0.2 sine 130:40 fade l 0 0.2 0.19
sox -G -m "$tmp/r_crack.wav" "$tmp/r_body.wav" "$tmp/r_thump.wav" "$tmp/r_dry.wav"
sox "$tmp/r_dry.wav" "$tmp/r_wet.wav" reverb 25 50 40 pad 0 0.2
mixdown gunshot_rifle.wav r_wet.wav

gen s_crack.wav 0.05 whitenoise highpass 3000 fade l 0 0.05 0.048
gen s_body.wav 0.6 pinknoise lowpass 3000 overdrive 18 fade l 0 0.6 0.59
gen s_thump.wav 0.35 sine 100:30 fade l 0 0.35 0.34
sox -G -m "$tmp/s_crack.wav" "$tmp/s_body.wav" "$tmp/s_thump.wav" "$tmp/s_dry.wav"
# The long rolling tail is what makes it read as a distant high-powered round.
sox "$tmp/s_dry.wav" "$tmp/s_wet.wav" pad 0 0.7 echos 0.8 0.6 170 0.35 390 0.22 reverb 40
mixdown gunshot_sniper.wav s_wet.wav

gen g_crack.wav 0.07 whitenoise highpass 1500 fade l 0 0.07 0.068
gen g_body.wav 0.7 brownnoise lowpass 1800 overdrive 20 fade l 0 0.7 0.69
gen g_pellets.wav 0.4 pinknoise bandpass 1200 2q fade l 0 0.4 0.39
gen g_thump.wav 0.3 sine 105:35 fade l 0 0.3 0.29
mixdown gunshot_shotgun.wav -v 0.7 g_crack.wav -v 1 g_body.wav -v 0.6 g_pellets.wav \
    -v 1 g_thump.wav

gen click.wav 0.03 whitenoise bandpass 3200 3q fade l 0 0.03 0.028
gen slide.wav 0.16 pinknoise bandpass 1300 1q fade q 0.02 0.16 0.08
gen latch.wav 0.05 square 900 fade l 0 0.05 0.048
delayed slide_at.wav slide.wav 0.14
delayed click_at.wav click.wav 0.42
delayed latch_at.wav latch.wav 0.43
mixdown reload.wav -v 1 click.wav -v 0.7 slide_at.wav -v 1 click_at.wav -v 0.5 latch_at.wav

gen e_tick.wav 0.02 whitenoise highpass 3500 fade l 0 0.02 0.019
gen e_ping.wav 0.06 square 1800 fade l 0 0.06 0.058
mixdown empty_click.wav -v 1 e_tick.wav -v 0.3 e_ping.wav

# --- hits -------------------------------------------------------------------------------------

gen f_thud.wav 0.22 brownnoise lowpass 700 fade l 0 0.22 0.21
gen f_low.wav 0.12 sine 95:55 fade l 0 0.12 0.11
gen f_splat.wav 0.08 pinknoise bandpass 1500 1q fade l 0 0.08 0.078
mixdown hit_flesh.wav -v 1 f_thud.wav -v 0.8 f_low.wav -v 0.5 f_splat.wav

gen m_ring.wav 0.5 sine 1870 sine 2650 sine 3950 remix - fade l 0 0.5 0.49
gen m_tick.wav 0.03 whitenoise highpass 2500 fade l 0 0.03 0.029
mixdown hit_metal.wav -v 0.7 m_ring.wav -v 1 m_tick.wav

gen h_ding.wav 0.4 sine 1500 sine 2250 remix - fade l 0 0.4 0.39
mixdown headshot.wav -v 1 f_thud.wav -v 0.8 f_low.wav -v 0.6 h_ding.wav

# --- voices -----------------------------------------------------------------------------------

# cry FILE DURATION SWEEP FORMANT: a sawtooth "voice" through a formant filter, with breath.
cry() {
    gen "v_$1" "$2" sawtooth "$3" bandpass "$4" 1.2q overdrive 10 tremolo 9 35 \
        fade q 0.04 "$2" 0.25
    gen "b_$1" "$2" pinknoise bandpass "$4" 2q fade q 0.02 "$2" 0.2
    mixdown "$1" -v 1 "v_$1" -v 0.25 "b_$1"
}
cry scream_1.wav 0.9 460:250 1000
cry scream_2.wav 0.7 330:520 850
cry scream_3.wav 1.1 620:300 1250

gen ph_voice.wav 0.4 sawtooth 190:115 bandpass 700 1q overdrive 8 fade q 0.02 0.4 0.2
gen ph_thud.wav 0.15 brownnoise lowpass 500 fade l 0 0.15 0.14
mixdown player_hurt.wav -v 1 ph_voice.wav -v 0.8 ph_thud.wav

# --- world ------------------------------------------------------------------------------------

gen x_crack.wav 0.2 whitenoise lowpass 3000 fade l 0 0.2 0.19
gen x_rumble.wav 2.2 brownnoise lowpass 380 overdrive 10 fade l 0 2.2 2.1
gen x_boom.wav 0.9 sine 62:24 fade l 0 0.9 0.85
sox -G -m -v 0.6 "$tmp/x_crack.wav" -v 1 "$tmp/x_rumble.wav" -v 1 "$tmp/x_boom.wav" "$tmp/x_dry.wav"
sox "$tmp/x_dry.wav" "$tmp/x_wet.wav" reverb 50 60 80 trim 0 2.4
mixdown explosion.wav x_wet.wav

gen st1.wav 0.16 brownnoise lowpass 900 fade l 0 0.16 0.15
gen st1_tap.wav 0.03 pinknoise highpass 1500 fade l 0 0.03 0.029
mixdown footstep_1.wav -v 1 st1.wav -v 0.4 st1_tap.wav
gen st2.wav 0.18 brownnoise lowpass 700 fade l 0 0.18 0.17
gen st2_tap.wav 0.04 pinknoise highpass 1200 fade l 0 0.04 0.039
mixdown footstep_2.wav -v 1 st2.wav -v 0.4 st2_tap.wav

# --- interface --------------------------------------------------------------------------------

gen ui.wav 0.05 sine 1250 fade l 0 0.05 0.045
mixdown ui_click.wav -v 0.6 ui.wav

gen pk1.wav 0.09 sine 880 fade l 0 0.09 0.08
gen pk2.wav 0.16 sine 1320 fade l 0 0.16 0.15
delayed pk2_at.wav pk2.wav 0.08
mixdown pickup.wav pk1.wav pk2_at.wav

# The popup and play buttons: a deeper click with a rising second tone.
gen uc1.wav 0.05 sine 700 fade l 0 0.05 0.045
gen uc2.wav 0.09 sine 1050 fade l 0 0.09 0.085
delayed uc2_at.wav uc2.wav 0.045
mixdown ui_confirm.wav -v 0.8 uc1.wav -v 0.6 uc2_at.wav

# Coins counted into the balance: six quick metallic ticks.
gen coin.wav 0.07 sine 2600 sine 3900 remix - fade l 0 0.07 0.065
sox "$tmp/coin.wav" "$tmp/coins.wav" pad 0 0.02 repeat 5
mixdown cash_count.wav coins.wav

gen cp1.wav 0.3 sine 988 fade l 0 0.3 0.28
gen cp2.wav 0.5 sine 1319 fade l 0 0.5 0.48
delayed cp2_at.wav cp2.wav 0.12
mixdown checkpoint.wav cp1.wav cp2_at.wav

# arpeggio LAYER STEP NOTE...: plucked notes one STEP apart, the last one left to ring, mixed
# into one layer.
arpeggio() {
    local file=$1 step=$2
    shift 2
    local layers=() at=0 i=0
    for note in "$@"; do
        gen "a$i.wav" 0.9 pluck "$note" fade l 0 0.9 0.85
        delayed "a${i}_at.wav" "a$i.wav" "$at"
        layers+=("$tmp/a${i}_at.wav")
        at=$(echo "$at + $step" | bc -l)
        i=$((i + 1))
    done
    sox -G -m "${layers[@]}" "$tmp/$file"
}
arpeggio lc_run.wav 0.14 C5 E5 G5 C6
mixdown level_complete.wav lc_run.wav

# The reward: a quick bright run with a shimmer of noise over it.
arpeggio r_run.wav 0.06 G5 C6 E6 G6 C7
gen r_shimmer.wav 0.8 whitenoise highpass 6000 tremolo 14 60 fade q 0.05 0.8 0.6
mixdown reward.wav -v 1 r_run.wav -v 0.15 r_shimmer.wav

gen go1.wav 0.45 sawtooth G4 lowpass 1500 fade q 0.02 0.45 0.15
gen go2.wav 0.45 sawtooth E4 lowpass 1400 fade q 0.02 0.45 0.15
gen go3.wav 1.2 sawtooth C4 sawtooth C3 remix - lowpass 1000 tremolo 5 30 fade q 0.02 1.2 0.9
delayed go2_at.wav go2.wav 0.4
delayed go3_at.wav go3.wav 0.8
mixdown game_over.wav go1.wav go2_at.wav go3_at.wav

# --- music --------------------------------------------------------------------------------------

# pad FILE SECONDS NOTE...: a soft chord, faded at both ends so chords join without clicks.
pad() {
    local file=$1 seconds=$2
    shift 2
    local tones=()
    for note in "$@"; do tones+=(triangle "$note"); done
    gen "$file" "$seconds" "${tones[@]}" remix - lowpass 1600 tremolo 0.5 20 \
        fade q 0.5 "$seconds" 0.6
}

pad m1.wav 5 A3 C4 E4 A4
pad m2.wav 5 F3 A3 C4 F4
pad m3.wav 5 C3 G3 C4 E4
pad m4.wav 5 G3 B3 D4 G4
sox "$tmp/m1.wav" "$tmp/m2.wav" "$tmp/m3.wav" "$tmp/m4.wav" "$tmp/menu.wav" reverb 60 50 70 \
    trim 0 20
sox "$tmp/menu.wav" -r 22050 -c 1 -C 3 "$out/music_menu.ogg" gain -n -3

# One 2 s bar at 120 bpm: kick on every beat, snare on two and four, hats on eighths.
gen kick.wav 0.18 sine 125:40 fade l 0 0.18 0.17
gen snare_tone.wav 0.1 sine 190 fade l 0 0.1 0.09
gen snare_noise.wav 0.15 whitenoise bandpass 1900 0.8q fade l 0 0.15 0.14
sox -G -m "$tmp/snare_tone.wav" "$tmp/snare_noise.wav" "$tmp/snare.wav"
gen hat.wav 0.04 whitenoise highpass 7000 fade l 0 0.04 0.038
sox "$tmp/kick.wav" "$tmp/kicks.wav" pad 0 0.32 repeat 3
sox "$tmp/snare.wav" "$tmp/snares.wav" pad 0.5 0.35 repeat 1
sox "$tmp/hat.wav" "$tmp/hats.wav" pad 0 0.21 repeat 7
sox -G -m -v 1 "$tmp/kicks.wav" -v 0.7 "$tmp/snares.wav" -v 0.35 "$tmp/hats.wav" "$tmp/bar.wav"
sox "$tmp/bar.wav" "$tmp/beat.wav" repeat 9

# bass FILE NOTE: five seconds of eighth notes on one root.
bass() {
    gen "n_$1" 0.22 sawtooth "$2" lowpass 500 fade l 0.005 0.22 0.12
    sox "$tmp/n_$1" "$tmp/$1" pad 0 0.03 repeat 19
}
bass b1.wav E2
bass b2.wav C2
bass b3.wav G2
bass b4.wav D2
sox "$tmp/b1.wav" "$tmp/b2.wav" "$tmp/b3.wav" "$tmp/b4.wav" "$tmp/bassline.wav"

pad l1.wav 5 E3 G3 B3
pad l2.wav 5 C3 E3 G3
pad l3.wav 5 G3 B3 D4
pad l4.wav 5 D3 F#3 A3
sox "$tmp/l1.wav" "$tmp/l2.wav" "$tmp/l3.wav" "$tmp/l4.wav" "$tmp/chords.wav"

sox -G -m -v 1 "$tmp/beat.wav" -v 0.6 "$tmp/bassline.wav" -v 0.45 "$tmp/chords.wav" \
    "$tmp/level.wav" trim 0 20
sox "$tmp/level.wav" -r 22050 -c 1 -C 3 "$out/music_level.ogg" gain -n -3

echo "sounds written to $out"
