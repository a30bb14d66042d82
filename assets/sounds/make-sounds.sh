#!/usr/bin/env bash
# Makes every sound clip of the game from nothing: sox synthesis for the
# effects and the music, espeak-ng for the voices. The output is the same on
# every run (sox runs in repeatable mode). Clips are mono, 22050 Hz, Ogg
# Vorbis at low quality.
#   assets/sounds/make-sounds.sh          writes the clips beside this script
#   assets/sounds/make-sounds.sh OUTDIR   writes them to OUTDIR
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
OUT="$(mkdir -p "${1:-$HERE}" && cd "${1:-$HERE}" && pwd)"
for tool in sox espeak-ng; do
  command -v "$tool" >/dev/null || { echo "make-sounds.sh: $tool is needed" >&2; exit 1; }
done
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT
cd "$T"

RATE=22050
sx() { sox -R -V2 "$@"; }
# n NAME SOX-ARGS...: a synthesised sound, NAME.wav, mono at RATE.
n() { local name="$1"; shift; sx -r "$RATE" -c 1 -n -b 16 "$name.wav" "$@"; }
# voice NAME VOICE PITCH SPEED TEXT: a spoken line, NAME.wav.
voice() {
  espeak-ng -v "$2" -p "$3" -s "$4" -w "$T/$1.raw.wav" "$5"
  sx "$1.raw.wav" -r "$RATE" -c 1 -b 16 "$1.wav"
}
# mix OUT IN...: the inputs summed (each padded to the longest).
mix() { local out="$1"; shift; if [ $# -eq 1 ]; then cp "$1" "$out"; else sx -m "$@" "$out"; fi; }
# at SECONDS IN OUT: IN delayed by SECONDS of silence.
at() { sx "$2" "$3" pad "$1" 0; }
# finish NAME IN [EFFECTS...]: the finished clip NAME.ogg, after the given effects.
finish() {
  local name="$1" in="$2"; shift 2
  sx "$in" -r "$RATE" -c 1 -C 0 "$OUT/$name.ogg" "$@"
}

# --- footsteps: heel then toe on old floorboards, four variants ---------------
step() {  # NAME LOW-HZ CLICK-HZ TOE-DELAY GAIN-DB
  n heel synth 0.16 brownnoise fade q 0.002 0.16 0.15 lowpass "$2" lowpass "$2" gain -n -2
  n click synth 0.03 whitenoise fade q 0.001 0.03 0.028 bandpass "$3" 600 gain -n -8
  n toe synth 0.12 brownnoise fade q 0.002 0.12 0.11 lowpass "$(( $2 + 150 ))" gain -n -7
  at "$4" toe.wav toe.d.wav
  mix "$1.mix.wav" heel.wav click.wav toe.d.wav
  finish "$1" "$1.mix.wav" pad 0 0.15 gain -4 reverb 15 50 30 gain -n "$5"
}
step step1 260 1800 0.055 -3
step step2 300 2200 0.065 -4
step step3 230 1500 0.050 -3
step step4 340 2500 0.070 -5

# --- door opening: a slow hinge creak, and a longer one -------------------------
creak() {  # NAME SECONDS FROM-HZ TO-HZ
  # Stick-slip of a dry hinge: a buzzing pulse train whose rate wanders, through
  # the resonance of a wooden door.
  n "$1.buzz" synth "$2" square "$3:$4" synth "$2" sine amod 7 60 \
    bandpass 900 400 bandpass 1700 900 tremolo 11 70 \
    fade t 0.15 "$2" 0.4 gain -n -3
  n "$1.body" synth "$2" brownnoise lowpass 300 fade t 0.3 "$2" 0.6 gain -n -22
  mix "$1.mix.wav" "$1.buzz.wav" "$1.body.wav"
  finish "$1" "$1.mix.wav" pad 0 0.4 gain -4 reverb 35 50 60 gain -n -2
}
creak door_open 1.4 38 95
creak door_open2 2.6 24 70

# --- door closing: the thud of the door in its frame and the latch --------------
n slam synth 0.5 sine 55:38 fade q 0.003 0.5 0.45 gain -n -1
n slamnoise synth 0.25 brownnoise fade q 0.002 0.25 0.23 lowpass 350 gain -n -6
n latch synth 0.05 whitenoise fade q 0.001 0.05 0.045 bandpass 3200 1200 gain -n -14
at 0.03 latch.wav latch.d.wav
mix door_close.mix.wav slam.wav slamnoise.wav latch.d.wav
finish door_close door_close.mix.wav pad 0 0.4 gain -4 reverb 40 50 60 gain -n -1

# --- bells: a swinging bell's strike, partials fading at their own rates --------
bell() {  # NAME FUNDAMENTAL-HZ SECONDS
  local f="$2" s="$3" layers=() i=0
  # partial: frequency ratio, gain in dB, share of the clip it rings for
  while read -r ratio gain share; do
    local hz len rest
    hz=$(awk -v f="$f" -v r="$ratio" 'BEGIN{printf "%.2f", f*r}')
    len=$(awk -v s="$s" -v d="$share" 'BEGIN{printf "%.2f", s*d}')
    rest=$(awk -v s="$s" -v l="$len" 'BEGIN{printf "%.2f", s-l}')
    n "p$i" synth "$len" sine "$hz" fade t 0.004 "$len" "$len" gain "$gain" pad 0 "$rest"
    layers+=("p$i.wav"); i=$((i + 1))
  done <<'PARTIALS'
0.5 -10 1.0
1 -3 0.95
1.19 -8 0.7
1.5 -9 0.6
2 -6 0.55
2.74 -12 0.4
3.76 -16 0.25
PARTIALS
  n strike synth 0.02 whitenoise fade q 0.001 0.02 0.018 bandpass "$(awk -v f="$f" 'BEGIN{print f*4}')" 800 gain -n -12
  layers+=(strike.wav)
  mix "$1.mix.wav" "${layers[@]}"
  finish "$1" "$1.mix.wav" pad 0 1 gain -4 reverb 60 50 80 gain -n -1
}
bell bell1 392 4.0
bell bell2 311 4.5

# --- the old woman's laugh: a cackle, and the same far off in the house ---------
voice cackle en+grandma 75 120 "heh heh heh... ha ha ha ha haaa"
sx cackle.wav laugh.base.wav tempo 0.9 pitch 120 overdrive 6 40 tremolo 6 35
finish laugh laugh.base.wav pad 0 0.5 gain -4 reverb 45 60 70 gain -n -1
finish laugh_far laugh.base.wav lowpass 1400 pad 0 1.0 gain -4 reverb 90 80 100 100 10 gain -n -9

# --- the player's scream ---------------------------------------------------------
voice ahh en+f4 95 70 "aaaaaaaaaaaaaaahhh"
sx ahh.wav scream.base.wav trim 0 1.6 pitch 600 overdrive 14 30 tremolo 9 30 gain -4 \
  bend 0.9,-500,0.6 fade t 0.02 1.6 0.4
finish scream scream.base.wav pad 0 0.4 gain -4 reverb 35 50 60 gain -n -1

# --- the enemy struck: a low, rough grunt -----------------------------------------
voice ugh en+grandma 20 140 "ugh!"
sx ugh.wav hurt.base.wav pitch -300 overdrive 12 50 trim 0 0.5 fade t 0.01 0.5 0.15
finish hurt hurt.base.wav pad 0 0.2 gain -4 reverb 20 50 40 gain -n -1

# --- the bear trap's snap: the spring, the steel jaws, their ring -----------------
n snap synth 0.04 whitenoise fade q 0.001 0.04 0.035 gain -4 highpass 1500 gain -n -1
n jaw synth 0.09 brownnoise fade q 0.001 0.09 0.08 lowpass 700 gain -n -4
n ring1 synth 0.5 sine 1830 fade q 0.002 0.5 0.48 gain -n -14
n ring2 synth 0.35 sine 2970 fade q 0.002 0.35 0.33 gain -n -17
n ring3 synth 0.25 sine 4120 fade q 0.002 0.25 0.24 gain -n -20
mix trap.mix.wav snap.wav jaw.wav ring1.wav ring2.wav ring3.wav
finish trap_snap trap.mix.wav pad 0 0.3 gain -4 reverb 20 50 40 gain -n -1

# --- an item landing on the floor: a wooden thud, and a metal clatter for keys -----
n lthud synth 0.3 sine 95:60 fade q 0.002 0.3 0.27 gain -n -2
n lknock synth 0.08 brownnoise fade q 0.001 0.08 0.07 lowpass 900 gain -n -5
mix land.mix.wav lthud.wav lknock.wav
finish land land.mix.wav pad 0 0.2 gain -4 reverb 25 50 40 gain -n -2
n mhit synth 0.06 whitenoise fade q 0.001 0.06 0.05 gain -4 highpass 2000 gain -n -6
n mring synth 0.4 sine 2650 sine 3710 remix - fade q 0.002 0.4 0.38 gain -n -12
n mhit2 synth 0.05 whitenoise fade q 0.001 0.05 0.045 gain -4 highpass 2500 gain -n -10
at 0.12 mhit2.wav mhit2.d.wav
mix land_metal.mix.wav mhit.wav mring.wav mhit2.d.wav lknock.wav
finish land_metal land_metal.mix.wav pad 0 0.2 gain -4 reverb 20 50 40 gain -n -2

# --- the floor giving way: cracking boards and the crash ---------------------------
cracks=()
for i in 0 1 2 3 4 5; do
  t=$(awk -v i="$i" 'BEGIN{printf "%.2f", i*0.09 + (i%2)*0.03}')
  n "crk$i" synth 0.05 whitenoise fade q 0.001 0.05 0.045 bandpass $((1200 + i * 350)) 700 gain -n -$((4 + i))
  at "$t" "crk$i.wav" "crk$i.d.wav"
  cracks+=("crk$i.d.wav")
done
n crash synth 1.2 brownnoise fade q 0.005 1.2 1.0 lowpass 500 gain -n -3
at 0.55 crash.wav crash.d.wav
n boom synth 0.8 sine 48:32 fade q 0.003 0.8 0.7 gain -n -3
at 0.55 boom.wav boom.d.wav
mix break.mix.wav "${cracks[@]}" crash.d.wav boom.d.wav
finish break_floor break.mix.wav pad 0 0.6 gain -4 reverb 50 50 70 gain -n -1

# --- a creaking floorboard somewhere in the house -----------------------------------
n fcreak synth 0.9 square 55:30 bandpass 700 300 tremolo 13 60 fade t 0.1 0.9 0.3 gain -n -3
finish floor_creak fcreak.wav pad 0 0.5 gain -4 reverb 60 50 80 lowpass 2500 gain -n -6

# --- knocking: three slow knocks on a door -------------------------------------------
n knk synth 0.12 sine 130:90 fade q 0.001 0.12 0.11 gain -n -2
n knkn synth 0.05 brownnoise fade q 0.001 0.05 0.045 lowpass 1200 gain -n -6
mix knock1.wav knk.wav knkn.wav
at 0.45 knock1.wav knock2.wav
at 0.95 knock1.wav knock3.wav
mix knock.mix.wav knock1.wav knock2.wav knock3.wav
finish knock knock.mix.wav pad 0 0.5 gain -4 reverb 50 50 70 gain -n -2

# --- whispers --------------------------------------------------------------------------
voice w1 en+whisperf 40 110 "I can see you"
finish whisper_see w1.wav pad 0 0.8 gain -4 reverb 70 50 90 gain -n -3
voice w2 en+whisperf 30 100 "come to me"
finish whisper_come w2.wav pitch -200 pad 0 0.8 gain -4 reverb 70 50 90 gain -n -3

# --- spoken lines the sound bank keeps ------------------------------------------------
voice where_o en+grandma 55 130 "Where are you?"
finish where_orig where_o.wav gain -n -1
sx where_o.wav where.base.wav tempo 0.8 pitch -250 tremolo 5 25
finish where where.base.wav pad 0 0.6 gain -4 reverb 70 50 90 gain -n -2
voice cant en+f2 60 150 "I can't believe it."
finish cant_believe cant.wav pad 0 0.2 gain -4 reverb 20 50 40 gain -n -1
voice ohhi en+grandma 70 110 "Oh, hi!"
finish oh_hi ohhi.wav pad 0 0.3 gain -4 reverb 30 50 50 gain -n -1
voice dasme en+grandma 40 100 "That's me."
finish dasme dasme.wav pitch -150 pad 0 0.4 gain -4 reverb 40 50 60 gain -n -1

# --- the old woman's song: a music box lullaby, slightly out of tune --------------
notes=(659 587 523 587 659 659 659 0 587 587 587 0 659 784 784 0 659 587 523 587 659 659 659 659 587 587 659 587 523)
layers=(); i=0
for hz in "${notes[@]}"; do
  if [ "$hz" -ne 0 ]; then
    t=$(awk -v i="$i" 'BEGIN{printf "%.3f", i*0.3}')
    n "nt$i" synth 0.9 sine "$hz" sine "$(awk -v h="$hz" 'BEGIN{printf "%.1f", h*2.01}')" remix - \
      fade q 0.003 0.9 0.88 gain -n -12
    at "$t" "nt$i.wav" "nt$i.d.wav"
    layers+=("nt$i.d.wav")
  fi
  i=$((i + 1))
done
mix song.mix.wav "${layers[@]}"
finish tavik_song song.mix.wav tremolo 3 15 pad 0 1.0 gain -4 reverb 60 50 90 gain -n -2

# --- a violin's slow, wavering glide ---------------------------------------------------
n vio synth 4 sawtooth 440:415 gain -6 lowpass 3000 bandpass 1500 1200 chorus 0.6 0.9 50 0.4 0.25 2 -s \
  fade t 0.6 4 1.2 gain -n -3
finish violin vio.wav pad 0 1.0 gain -4 reverb 70 50 100 gain -n -3

# --- the creeping dread of the last scene: a rumble under a rising, grinding tone -----
n crm synth 9 brownnoise lowpass 120 tremolo 0.4 60 gain -n -6
n crt synth 9 sawtooth 110:165 synth 9 sine amod 0.7 40 lowpass 900 fade t 3 9 2 gain -n -8
n crt2 synth 9 sawtooth 116:171 lowpass 700 fade t 4 9 2 gain -n -10
mix creep.mix.wav crm.wav crt.wav crt2.wav
finish creep creep.mix.wav pad 0 1.5 gain -4 reverb 80 50 100 gain -n -1

# --- night outside: wind through the trees and crickets (loops) ------------------------
n wind synth 12 pinknoise lowpass 600 tremolo 0.25 70 tremolo 0.0833333 50 gain -n -8
n cr1 synth 12 sine 4400 tremolo 30 100 tremolo 1.5 100 gain -n -22
n cr2 synth 12 sine 4750 tremolo 26 100 tremolo 1.25 100 gain -n -25
mix night.mix.wav wind.wav cr1.wav cr2.wav
finish night_ambient night.mix.wav gain -n -4

# --- the night's theme: a slow, uneasy drone that loops every 24 s --------------------
# Every frequency and rate is a whole number of cycles in 24 s, so the loop is seamless.
n d1 synth 24 sine 55 sine 55.5 remix - tremolo 0.25 30 gain -n -8
n d2 synth 24 sine 82.5 sine 87.375 remix - tremolo 0.125 60 gain -n -14
n d3 synth 24 triangle 220 synth 24 sine amod 0.0833333 100 lowpass 800 gain -n -20
n d4 synth 24 sine 233.125 synth 24 sine amod 0.0416667 100 gain -n -22
n d5 synth 24 sine 659.25 synth 24 sine fmod 0.5 6 tremolo 0.1666667 100 gain -n -30
n d6 synth 24 pinknoise lowpass 300 tremolo 0.125 80 gain -n -30
# A few soft, far-apart notes over the drone, each gone before the loop comes round.
tn=(); i=0
for note in "1.5 440" "7 415.3" "12.5 523.25" "18 311.13"; do
  read -r t hz <<<"$note"
  n "tn$i" synth 4.5 triangle "$hz" synth 4.5 sine amod 4.5 30 lowpass 1500 fade t 1.2 4.5 2.5 gain -n -15
  at "$t" "tn$i.wav" "tn$i.d.wav"
  tn+=("tn$i.d.wav"); i=$((i + 1))
done
mix theme.notes.wav "${tn[@]}"
sx theme.notes.wav theme.echo.wav pad 0 1.5 reverb 80 50 100
mix theme.mix.wav d1.wav d2.wav d3.wav d4.wav d5.wav d6.wav theme.echo.wav
finish theme theme.mix.wav gain -n -2

# --- the interface's click ---------------------------------------------------------------
n clk synth 0.025 sine 2200 fade q 0.001 0.025 0.022 gain -n -4
n clkn synth 0.01 whitenoise fade q 0.0005 0.01 0.009 gain -4 highpass 3000 gain -n -12
mix click.mix.wav clk.wav clkn.wav
finish click click.mix.wav gain -n -3

ls "$OUT"/*.ogg | wc -l | xargs echo "make-sounds.sh: clips in $OUT:"
