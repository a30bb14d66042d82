#!/usr/bin/env bash
# Makes every sound clip of the game from nothing: sox synthesis for the
# effects and ambiences, fluidsynth with the General MIDI sound font for the
# music (from the MIDI files make-midi.py writes), espeak-ng and sox effects
# for the voices. The output is the same on every run (sox runs in repeatable
# mode, the MIDI files are written note by note, fluidsynth renders offline).
# Effects and voices are mono, music stereo, all 22050 Hz Ogg Vorbis. Every
# clip is brought to its kind's loudness (the loudest 50 ms of it, below)
# with its peak held under -1.5 dB, and the loops are cross-faded into
# themselves so they come round without a click.
#   assets/sounds/make-sounds.sh          writes the clips beside this script
#   assets/sounds/make-sounds.sh OUTDIR   writes them to OUTDIR
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
OUT="$(mkdir -p "${1:-$HERE}" && cd "${1:-$HERE}" && pwd)"
for tool in sox espeak-ng fluidsynth python3; do
  command -v "$tool" >/dev/null || { echo "make-sounds.sh: $tool is needed" >&2; exit 1; }
done
SF2=/usr/share/sounds/sf2/FluidR3_GM.sf2
[ -f "$SF2" ] || { echo "make-sounds.sh: $SF2 is needed (Debian's fluid-soundfont-gm)" >&2; exit 1; }
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT
cd "$T"

RATE=22050
PEAK=-1.5  # dBFS, before encoding
sx() { sox -R -V1 "$@"; }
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
# stat FILE FIELD: one figure of sox's stats ("Pk lev dB", "RMS Pk dB"...), over all channels.
stat() { sox "$1" -n stats 2>&1 | awk -v f="$2" 'index($0, f) == 1 {print $4; exit}'; }
# loop IN SECONDS XFADE OUT: the first SECONDS of IN as a seamless loop: the
# XFADE seconds after SECONDS are faded over its beginning.
loop() {
  local in="$1" len="$2" x="$3" out="$4"
  sx "$in" lp.head.wav trim 0 "$x" fade t "$x" 0 0
  sx "$in" lp.tail.wav trim "$len" "$x" fade t 0 "$x" "$x"
  sx "$in" lp.body.wav trim "$x" "$(awk -v l="$len" -v x="$x" 'BEGIN{print l - x}')"
  sx -m -v 1 lp.head.wav -v 1 lp.tail.wav lp.join.wav  # summed as they are, not halved
  sx lp.join.wav lp.body.wav "$out"
}
# finish NAME LOUDNESS IN [EFFECTS...]: the clip NAME.ogg from IN after the
# effects, its loudest 50 ms at LOUDNESS dBFS unless that would push its peak
# over PEAK. Mono; `finish2` keeps two channels, for music.
CHANNELS=1
finish() {
  local name="$1" target="$2" in="$3"; shift 3
  sx "$in" -r "$RATE" -c "$CHANNELS" -b 16 "$name.pre.wav" "$@"
  local rms pk g
  rms=$(stat "$name.pre.wav" "RMS Pk dB")
  pk=$(stat "$name.pre.wav" "Pk lev dB")
  # A sharp transient that would hold the clip far under its loudness is
  # tamed first by a fast limiter with a look-ahead (above -12 dB, 3:1).
  if awk -v t="$target" -v r="$rms" -v p="$pk" -v m="$PEAK" 'BEGIN{exit !(p + t - r > m + 3)}'; then
    sx "$name.pre.wav" "$name.lim.wav" gain -n -1 compand 0.0005,0.06 -70,-70,-12,-12,0,-8 0 -90 0.0005
    mv "$name.lim.wav" "$name.pre.wav"
    rms=$(stat "$name.pre.wav" "RMS Pk dB")
    pk=$(stat "$name.pre.wav" "Pk lev dB")
  fi
  g=$(awk -v t="$target" -v r="$rms" -v p="$pk" -v m="$PEAK" 'BEGIN{g = t - r; if (p + g > m) g = m - p; printf "%.2f", g}')
  sx "$name.pre.wav" -C 2 "$OUT/$name.ogg" gain "$g"
  # Encoding can push a transient's peak up: if it did, encode it again lower.
  local out
  out=$(stat "$OUT/$name.ogg" "Pk lev dB")
  if awk -v o="$out" 'BEGIN{exit !(o > -0.8)}'; then
    g=$(awk -v g="$g" -v o="$out" 'BEGIN{printf "%.2f", g - (o + 1.2)}')
    sx "$name.pre.wav" -C 2 "$OUT/$name.ogg" gain "$g"
  fi
}
finish2() { CHANNELS=2 finish "$@"; }
# music NAME: NAME.mid rendered by fluidsynth into NAME.mus.wav (stereo).
music() { fluidsynth -ni -q -g 0.5 -r "$RATE" -F "$1.mus.wav" "$SF2" "$1.mid" >/dev/null 2>&1; }

python3 "$HERE/make-midi.py" "$T"

# Loudness of each kind (the loudest 50 ms, dBFS): quiet enough under one
# another that a step never drowns a voice and the ambience sits beneath.
L_STEP=-21     # the player's and her footsteps
L_FOLEY=-15    # hands, doors, drawers, locks
L_HIT=-11      # crashes, snaps, slams, bells
L_VOICE=-13    # spoken lines and the laugh
L_WHISPER=-17
L_AMB=-27      # room ambiences and loops under everything
L_MUSIC=-17
L_STING=-11

# --- footsteps ---------------------------------------------------------------------
# Old floorboards: heel then toe, some with a board's creak under them.
step() {  # NAME LOW-HZ CLICK-HZ TOE-DELAY CREAK-HZ(0: none)
  n heel synth 0.16 brownnoise fade q 0.002 0.16 0.15 lowpass "$2" lowpass "$2" gain -n -2
  n click synth 0.03 whitenoise fade q 0.001 0.03 0.028 bandpass "$3" 600 gain -n -8
  n toe synth 0.12 brownnoise fade q 0.002 0.12 0.11 lowpass "$(( $2 + 150 ))" gain -n -7
  at "$4" toe.wav toe.d.wav
  local parts=(heel.wav click.wav toe.d.wav)
  if [ "$5" -ne 0 ]; then
    n crk synth 0.22 square "$5:$(( $5 - 12 ))" bandpass 800 400 tremolo 17 70 fade t 0.04 0.22 0.1 gain -n -16
    at 0.05 crk.wav crk.d.wav
    parts+=(crk.d.wav)
  fi
  mix "$1.mix.wav" "${parts[@]}"
  finish "$1" "$L_STEP" "$1.mix.wav" pad 0 0.15 gain -4 reverb 15 50 30
}
step step1 260 1800 0.055 0
step step2 300 2200 0.065 46
step step3 230 1500 0.050 0
step step4 340 2500 0.070 38

# Stone flags: a hard heel click, grit under the sole, a cold room answering.
stone() {  # NAME CLICK-HZ THUMP-HZ GRIT-DELAY
  n sh synth 0.025 whitenoise fade q 0.0005 0.025 0.022 bandpass "$2" 1500 gain -n -3
  n st synth 0.09 brownnoise fade q 0.001 0.09 0.08 lowpass "$3" gain -n -6
  n sg synth 0.07 whitenoise fade t 0.01 0.07 0.05 highpass 4500 gain -n -20
  at "$4" sg.wav sg.d.wav
  mix "$1.mix.wav" sh.wav st.wav sg.d.wav
  finish "$1" "$L_STEP" "$1.mix.wav" pad 0 0.3 gain -4 reverb 45 30 80 40 12
}
stone step_stone1 3200 220 0.06
stone step_stone2 2800 180 0.07
stone step_stone3 3600 240 0.05
stone step_stone4 3000 200 0.08

# Carpet: a soft, muffled thump and the hush of the pile, dry.
carpet() {  # NAME THUMP-HZ SWISH-HZ
  n ct synth 0.14 brownnoise fade q 0.004 0.14 0.12 lowpass "$2" lowpass "$2" gain -n -3
  n cs synth 0.16 pinknoise fade t 0.03 0.16 0.11 bandpass "$3" 1200 gain -n -17
  mix "$1.mix.wav" ct.wav cs.wav
  finish "$1" "$((L_STEP - 3))" "$1.mix.wav" pad 0 0.08
}
carpet step_carpet1 180 1400
carpet step_carpet2 160 1700
carpet step_carpet3 200 1200
carpet step_carpet4 170 1500

# --- her breathing and humming: a loop of 8 s, two breaths, one hummed ---------------
n inh synth 1.0 pinknoise bandpass 1400 900 fade t 0.5 1.0 0.4 tremolo 5 20 gain -n -14
n exh synth 1.6 pinknoise bandpass 650 450 overdrive 8 30 fade t 0.1 1.6 1.0 tremolo 3 30 gain -n -10
voice hum en+grandma 5 60 "mmmmmmmmmmmmm"
sx hum.wav hum.base.wav pitch -500 trim 0 1.8 lowpass 900 overdrive 10 40 tremolo 5 40 fade t 0.2 1.8 0.7 gain -n -8
at 1.1 hum.base.wav hum.d.wav
at 4.0 inh.wav inh2.d.wav
at 5.1 exh.wav exh.d.wav
mix breath.mix.wav inh.wav hum.d.wav inh2.d.wav exh.d.wav
sx breath.mix.wav breath.rev.wav pad 0 2 reverb 30 50 50
loop breath.rev.wav 8 0.6 breath.loop.wav
finish breath "$L_WHISPER" breath.loop.wav

# --- hands: picking up, letting go ------------------------------------------------------
n pr synth 0.2 pinknoise bandpass 2200 1800 fade t 0.03 0.2 0.14 tremolo 24 50 gain -n -6
n pk synth 0.03 brownnoise fade q 0.001 0.03 0.027 lowpass 1400 gain -n -8
at 0.07 pk.wav pk.d.wav
mix pickup.mix.wav pr.wav pk.d.wav
finish pickup "$((L_FOLEY - 3))" pickup.mix.wav pad 0 0.1 reverb 10 50 20
n sw synth 0.25 pinknoise bandpass 1600 1300 fade t 0.08 0.25 0.15 gain -n -4
finish drop "$((L_FOLEY - 5))" sw.wav pad 0 0.1 reverb 10 50 20

# --- the hammer on a nailed plank, and the plank falling -------------------------------
n hk synth 0.18 sine 190:140 fade q 0.001 0.18 0.16 gain -n -2
n hc synth 0.03 whitenoise fade q 0.0005 0.03 0.027 bandpass 2600 1400 gain -n -5
mix hit1.wav hk.wav hc.wav
at 0.32 hit1.wav hit2.wav
n nail synth 0.35 square 70:45 bandpass 1500 700 tremolo 19 80 fade t 0.02 0.35 0.15 gain -n -12
at 0.5 nail.wav nail.d.wav
n tear synth 0.12 brownnoise fade q 0.002 0.12 0.1 lowpass 900 gain -n -7
at 0.83 tear.wav tear.d.wav
mix hammer.mix.wav hit1.wav hit2.wav nail.d.wav tear.d.wav
finish hammer_hit "$L_HIT" hammer.mix.wav pad 0 0.3 reverb 30 50 50
bounces=()
for b in "0 0" "0.17 4" "0.29 8" "0.37 13"; do
  read -r t g <<<"$b"
  n "pb$t" synth 0.22 sine 150:105 fade q 0.001 0.22 0.2 gain -n -$((2 + g))
  n "pn$t" synth 0.05 brownnoise fade q 0.001 0.05 0.045 lowpass 1600 gain -n -$((6 + g))
  mix "pl$t.wav" "pb$t.wav" "pn$t.wav"
  at "$t" "pl$t.wav" "pl$t.d.wav"
  bounces+=("pl$t.d.wav")
done
mix plank.mix.wav "${bounces[@]}"
finish plank_land "$L_HIT" plank.mix.wav pad 0 0.3 reverb 35 50 60

# --- a lock: the key goes in, turns, and the bolt slides back ---------------------------
n ks synth 0.16 whitenoise bandpass 4200 2000 fade t 0.02 0.16 0.08 tremolo 40 60 gain -n -10
n kc synth 0.012 whitenoise fade q 0.0005 0.012 0.01 highpass 3000 gain -n -6
at 0.26 kc.wav kc1.d.wav
at 0.33 kc.wav kc2.d.wav
n kb synth 0.12 sine 240:170 fade q 0.001 0.12 0.1 gain -n -4
n kbn synth 0.08 brownnoise fade q 0.001 0.08 0.07 lowpass 900 gain -n -6
n kr synth 0.35 sine 1750 sine 2630 remix - fade q 0.001 0.35 0.33 gain -n -20
mix bolt.wav kb.wav kbn.wav kr.wav
at 0.46 bolt.wav bolt.d.wav
mix unlock.mix.wav ks.wav kc1.d.wav kc2.d.wav bolt.d.wav
finish unlock "$L_FOLEY" unlock.mix.wav pad 0 0.2 reverb 25 50 40

# --- door opening: a slow hinge creak, and a longer one -------------------------------
creak() {  # NAME SECONDS FROM-HZ TO-HZ
  # Stick-slip of a dry hinge: a buzzing pulse train whose rate wanders, through
  # the resonance of a wooden door.
  n "$1.buzz" synth "$2" square "$3:$4" synth "$2" sine amod 7 60 \
    bandpass 900 400 bandpass 1700 900 tremolo 11 70 \
    fade t 0.15 "$2" 0.4 gain -n -3
  n "$1.body" synth "$2" brownnoise lowpass 300 fade t 0.3 "$2" 0.6 gain -n -22
  mix "$1.mix.wav" "$1.buzz.wav" "$1.body.wav"
  finish "$1" "$L_FOLEY" "$1.mix.wav" pad 0 0.4 gain -4 reverb 35 50 60
}
creak door_open 1.4 38 95
creak door_open2 2.6 24 70

# --- door closing: the thud of the door in its frame and the latch --------------
n slam synth 0.5 sine 55:38 fade q 0.003 0.5 0.45 gain -n -1
n slamnoise synth 0.25 brownnoise fade q 0.002 0.25 0.23 lowpass 350 gain -n -6
n latch synth 0.05 whitenoise fade q 0.001 0.05 0.045 bandpass 3200 1200 gain -n -14
at 0.03 latch.wav latch.d.wav
mix door_close.mix.wav slam.wav slamnoise.wav latch.d.wav
finish door_close "$L_HIT" door_close.mix.wav pad 0 0.4 gain -4 reverb 40 50 60

# --- the jail door: iron hinges grinding open, and the clang shut --------------------
n jg synth 1.5 square 52:30 synth 1.5 sine amod 5 50 bandpass 1300 500 bandpass 2600 900 tremolo 13 60 \
  fade t 0.1 1.5 0.5 gain -n -3
n jr synth 1.5 sine 1210 sine 1890 remix - tremolo 0.7 50 fade t 0.3 1.5 0.8 gain -n -22
n jk synth 0.06 whitenoise fade q 0.001 0.06 0.05 bandpass 2200 1200 gain -n -6
mix jail_open.mix.wav jg.wav jr.wav jk.wav
finish jail_open "$L_FOLEY" jail_open.mix.wav pad 0 0.5 reverb 50 50 70
n jc1 synth 1.4 sine 310 fade q 0.001 1.4 1.3 gain -n -6
n jc2 synth 1.0 sine 467 fade q 0.001 1.0 0.95 gain -n -9
n jc3 synth 0.7 sine 733 fade q 0.001 0.7 0.65 gain -n -12
n jc4 synth 0.4 sine 1297 fade q 0.001 0.4 0.38 gain -n -15
n jcn synth 0.06 whitenoise fade q 0.001 0.06 0.05 lowpass 3000 gain -n -3
mix jail_close.mix.wav jc1.wav jc2.wav jc3.wav jc4.wav jcn.wav
finish jail_close "$L_HIT" jail_close.mix.wav pad 0 0.5 reverb 50 50 70

# --- a drawer sliding out and back in: wood on wood, and its stop --------------------
slide() {  # NAME STOP-DELAY STOP-HZ
  n sl synth 0.36 brownnoise synth 0.36 pinknoise mix bandpass 650 500 tremolo 31 60 \
    fade t 0.05 0.36 0.12 gain -n -4
  n ss synth 0.1 sine "$3:$(( $3 - 40 ))" fade q 0.001 0.1 0.09 gain -n -6
  at "$2" ss.wav ss.d.wav
  mix "$1.mix.wav" sl.wav ss.d.wav
  finish "$1" "$L_FOLEY" "$1.mix.wav" pad 0 0.2 reverb 20 50 30
}
slide drawer_open 0.33 150
slide drawer_close 0.34 110

# --- the safe: its bolts drawn, the heavy door swinging on stiff hinges -------------
n sb synth 0.22 sine 95:62 fade q 0.001 0.22 0.2 gain -n -2
n sbn synth 0.12 brownnoise fade q 0.001 0.12 0.1 lowpass 700 gain -n -5
mix safebolt.wav sb.wav sbn.wav
n sc synth 0.015 whitenoise fade q 0.0005 0.015 0.013 highpass 2500 gain -n -8
at 0.12 sc.wav sc1.d.wav
at 0.2 sc.wav sc2.d.wav
n sd synth 1.3 square 28:40 bandpass 500 300 tremolo 9 60 fade t 0.2 1.3 0.5 gain -n -6
at 0.35 sd.wav sd.d.wav
mix safe.mix.wav safebolt.wav sc1.d.wav sc2.d.wav sd.d.wav
finish safe_open "$L_FOLEY" safe.mix.wav pad 0 0.4 reverb 45 50 70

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
  finish "$1" "$L_HIT" "$1.mix.wav" pad 0 1 gain -4 reverb 60 50 80
}
bell bell1 392 4.0
bell bell2 311 4.5

# --- the old woman's laugh: a cackle, and the same far off in the house ---------
voice cackle en+grandma 75 120 "heh heh heh... ha ha ha ha haaa"
sx cackle.wav laugh.base.wav tempo 0.9 pitch 120 overdrive 6 40 tremolo 6 35
finish laugh "$L_VOICE" laugh.base.wav pad 0 0.5 gain -4 reverb 45 60 70
finish laugh_far "$((L_VOICE - 9))" laugh.base.wav lowpass 1400 pad 0 1.0 gain -4 reverb 90 80 100 100 10

# --- the player's scream ---------------------------------------------------------
voice ahh en+f4 95 70 "aaaaaaaaaaaaaaahhh"
sx ahh.wav scream.base.wav trim 0 1.6 pitch 600 overdrive 14 30 tremolo 9 30 gain -4 \
  bend 0.9,-500,0.6 fade t 0.02 1.6 0.4
finish scream "$((L_VOICE + 3))" scream.base.wav pad 0 0.4 gain -4 reverb 35 50 60

# --- the enemy struck: a low, rough grunt -----------------------------------------
voice ugh en+grandma 20 140 "ugh!"
sx ugh.wav hurt.base.wav pitch -300 overdrive 12 50 trim 0 0.5 fade t 0.01 0.5 0.15
finish hurt "$L_VOICE" hurt.base.wav pad 0 0.2 gain -4 reverb 20 50 40

# --- the bear trap's snap: the spring, the steel jaws, their ring -----------------
n snap synth 0.04 whitenoise fade q 0.001 0.04 0.035 gain -4 highpass 1500 gain -n -7
n jaw synth 0.12 brownnoise fade q 0.001 0.12 0.1 lowpass 700 gain -n -2
n clank synth 0.2 sine 190:120 fade q 0.001 0.2 0.18 gain -n -3
n ring1 synth 0.5 sine 1830 fade q 0.002 0.5 0.48 gain -n -14
n ring2 synth 0.35 sine 2970 fade q 0.002 0.35 0.33 gain -n -17
n ring3 synth 0.25 sine 4120 fade q 0.002 0.25 0.24 gain -n -20
mix trap.mix.wav snap.wav jaw.wav clank.wav ring1.wav ring2.wav ring3.wav
finish trap_snap "$L_HIT" trap.mix.wav pad 0 0.3 gain -4 reverb 20 50 40

# --- an item landing on the floor: a wooden thud, and a metal clatter for keys -----
n lthud synth 0.3 sine 95:60 fade q 0.002 0.3 0.27 gain -n -2
n lknock synth 0.08 brownnoise fade q 0.001 0.08 0.07 lowpass 900 gain -n -5
mix land.mix.wav lthud.wav lknock.wav
finish land "$L_FOLEY" land.mix.wav pad 0 0.2 gain -4 reverb 25 50 40
n mhit synth 0.06 whitenoise fade q 0.001 0.06 0.05 gain -4 highpass 2000 gain -n -6
n mring synth 0.4 sine 2650 sine 3710 remix - fade q 0.002 0.4 0.38 gain -n -12
n mhit2 synth 0.05 whitenoise fade q 0.001 0.05 0.045 gain -4 highpass 2500 gain -n -10
at 0.12 mhit2.wav mhit2.d.wav
mix land_metal.mix.wav mhit.wav mring.wav mhit2.d.wav lknock.wav
finish land_metal "$L_FOLEY" land_metal.mix.wav pad 0 0.2 gain -4 reverb 20 50 40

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
finish break_floor "$((L_HIT + 3))" break.mix.wav pad 0 0.6 gain -4 reverb 50 50 70

# --- a creaking floorboard somewhere in the house -----------------------------------
n fcreak synth 0.9 square 55:30 bandpass 700 300 tremolo 13 60 fade t 0.1 0.9 0.3 gain -n -3
finish floor_creak "$((L_FOLEY - 4))" fcreak.wav pad 0 0.5 gain -4 reverb 60 50 80 lowpass 2500

# --- knocking: three slow knocks on a door -------------------------------------------
n knk synth 0.12 sine 130:90 fade q 0.001 0.12 0.11 gain -n -2
n knkn synth 0.05 brownnoise fade q 0.001 0.05 0.045 lowpass 1200 gain -n -6
mix knock1.wav knk.wav knkn.wav
at 0.45 knock1.wav knock2.wav
at 0.95 knock1.wav knock3.wav
mix knock.mix.wav knock1.wav knock2.wav knock3.wav
finish knock "$L_FOLEY" knock.mix.wav pad 0 0.5 gain -4 reverb 50 50 70

# --- whispers --------------------------------------------------------------------------
voice w1 en+whisperf 40 110 "I can see you"
finish whisper_see "$L_WHISPER" w1.wav pad 0 0.8 gain -4 reverb 70 50 90
voice w2 en+whisperf 30 100 "come to me"
finish whisper_come "$L_WHISPER" w2.wav pitch -200 pad 0 0.8 gain -4 reverb 70 50 90

# --- spoken lines the sound bank keeps: old, cracked voices in a bare room -------------
voice where_o en+grandma 55 130 "Where are you?"
finish where_orig "$L_VOICE" where_o.wav reverb 20 50 30
sx where_o.wav where.base.wav tempo 0.8 pitch -250 tremolo 5 25 overdrive 4 30
finish where "$L_VOICE" where.base.wav pad 0 0.6 gain -4 reverb 70 50 90
voice cant en+f2 60 150 "I can't believe it."
finish cant_believe "$L_VOICE" cant.wav pad 0 0.2 gain -4 reverb 20 50 40
voice ohhi en+grandma 70 110 "Oh, hi!"
finish oh_hi "$L_VOICE" ohhi.wav pitch -100 tremolo 6 20 pad 0 0.3 gain -4 reverb 30 50 50
voice dasme en+grandma 40 100 "That's me."
finish dasme "$L_VOICE" dasme.wav pitch -150 overdrive 5 30 pad 0 0.4 gain -4 reverb 40 50 60

# --- music, from the MIDI files: the prisoner's song, the violin piece, stings ---------
music tavik_song
CHANNELS=2 finish tavik_song "$L_MUSIC" tavik_song.mus.wav silence 1 0.01 0.1% reverse silence 1 0.01 0.1% reverse \
  reverse fade t 1.5 reverse pad 0 0.2
music violin
CHANNELS=2 finish violin "$L_MUSIC" violin.mus.wav silence 1 0.01 0.1% reverse silence 1 0.01 0.1% reverse \
  reverse fade t 2 reverse pad 0 0.2
for s in sting_seen sting_death; do
  music "$s"
  CHANNELS=2 finish "$s" "$L_STING" "$s.mus.wav" silence 1 0.005 0.1% reverse silence 1 0.01 0.1% fade t 0.8 reverse
done

# --- the night's theme: 32 s that loop, the reverb's tail laid over the start ----------
music theme
loop theme.mus.wav 32 4 theme.loop.wav
CHANNELS=2 finish theme "$L_MUSIC" theme.loop.wav

# --- the creeping dread of the last scene: a rumble under a rising, grinding tone -----
n crm synth 9 brownnoise lowpass 120 tremolo 0.4 60 gain -n -6
n crt synth 9 sawtooth 110:165 synth 9 sine amod 0.7 40 lowpass 900 fade t 3 9 2 gain -n -8
n crt2 synth 9 sawtooth 116:171 lowpass 700 fade t 4 9 2 gain -n -10
mix creep.mix.wav crm.wav crt.wav crt2.wav
finish creep "$L_STING" creep.mix.wav pad 0 1.5 gain -4 reverb 80 50 100

# --- night outside: wind through the trees and crickets (loops every 12 s) -------------
n wind synth 14 pinknoise lowpass 600 tremolo 0.25 70 tremolo 0.0833333 50 gain -n -8
n cr1 synth 14 sine 4400 tremolo 30 100 tremolo 1.5 100 gain -n -22
n cr2 synth 14 sine 4750 tremolo 26 100 tremolo 1.25 100 gain -n -25
mix night.mix.wav wind.wav cr1.wav cr2.wav
loop night.mix.wav 12 2 night.loop.wav
finish night_ambient "$((L_AMB + 4))" night.loop.wav

# --- room ambiences: a draught moaning through the house, rain on the windows, a clock ---
# Wind: noise through a slowly wandering band, and a thin whistle in the gaps.
n dr synth 18 pinknoise bandpass 420 300 tremolo 0.1 60 tremolo 0.37 30 gain -n -6
n wh synth 18 sine 610:760 synth 18 sine amod 0.16 100 bandpass 700 100 gain -n -20
mix draught.mix.wav dr.wav wh.wav
loop draught.mix.wav 16 2 draught.loop.wav
finish amb_wind "$L_AMB" draught.loop.wav
# Rain: a wash of fine drops on the glass, heavier drops here and there, a low roar.
n rw synth 14 pinknoise highpass 900 lowpass 7000 tremolo 7 25 gain -n -10
n rd synth 14 whitenoise highpass 2500 tremolo 13 90 tremolo 5.3 80 gain -n -20
n rr synth 14 brownnoise lowpass 200 gain -n -16
mix rain.mix.wav rw.wav rd.wav rr.wav
loop rain.mix.wav 12 2 rain.loop.wav
finish amb_rain "$L_AMB" rain.loop.wav
# Clock: tick and tock a second apart in a wooden case; 4 s, so it loops on the beat.
n tick synth 0.02 whitenoise fade q 0.0005 0.02 0.018 bandpass 3400 1500 gain -n -4
n tickb synth 0.06 sine 1650 fade q 0.001 0.06 0.055 gain -n -14
mix tick1.wav tick.wav tickb.wav
n tock synth 0.02 whitenoise fade q 0.0005 0.02 0.018 bandpass 2600 1200 gain -n -5
n tockb synth 0.06 sine 1240 fade q 0.001 0.06 0.055 gain -n -14
mix tock1.wav tock.wav tockb.wav
at 1 tock1.wav c1.wav
at 2 tick1.wav c2.wav
at 3 tock1.wav c3.wav
mix clock.mix.wav tick1.wav c1.wav c2.wav c3.wav
sx clock.mix.wav clock.rev.wav pad 0 4 reverb 25 60 30
loop clock.rev.wav 4 0.5 clock.loop.wav
finish amb_clock "$((L_AMB + 6))" clock.loop.wav

# --- the interface's click ---------------------------------------------------------------
n clk synth 0.025 sine 2200 fade q 0.001 0.025 0.022 gain -n -4
n clkn synth 0.01 whitenoise fade q 0.0005 0.01 0.009 gain -4 highpass 3000 gain -n -12
mix click.mix.wav clk.wav clkn.wav
finish click "$((L_FOLEY - 6))" click.mix.wav

ls "$OUT"/*.ogg | wc -l | xargs echo "make-sounds.sh: clips in $OUT:"
