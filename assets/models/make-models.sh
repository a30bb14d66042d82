#!/usr/bin/env bash
# Makes every model and texture of the game from nothing, with Blender run
# headless: first the tiling textures (assets/textures), then the house kit,
# the furniture, the items and the characters (assets/models/*/*.glb). The
# scripts use no randomness that is not seeded, so a second run writes the
# same files.
#   assets/models/make-models.sh              everything
#   assets/models/make-models.sh --previews   also the preview sheets in docs/images/models
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
command -v blender >/dev/null || { echo "make-models.sh: blender is needed" >&2; exit 1; }
run() {
  # Blender reports a failing script on stdout and still exits 0: look for it.
  local log
  log="$(blender -b --factory-startup --python-exit-code 1 --python "$@" 2>&1)" || { echo "$log" >&2; exit 1; }
  grep -E "^(texture|model) " <<<"$log" || true
}

run "$HERE/../textures/make_textures.py"
for script in house furniture items characters; do
  if [ -e "$HERE/$script.py" ]; then run "$HERE/$script.py"; fi
done
python3 "$HERE/inventory.py" --write

# Preview sheets (Eevee, a minute or two each).
if [ "${1:-}" = "--previews" ]; then
  IMG="$ROOT/docs/images/models"
  mkdir -p "$IMG"
  prev() { local out="$1"; shift; (cd "$HERE" && run preview.py -- "$IMG/$out" "$@"); echo "preview $out"; }
  prev furniture.png --size 960x360 furniture/ChestOfDrawers.glb furniture/Cupboard.glb furniture/Wardrobe.glb \
    furniture/Shelves.glb furniture/Bed.glb furniture/Table.glb furniture/Chair.glb
  prev doors.png --size 880x380 furniture/HingedDoor.glb furniture/JailDoor.glb furniture/JailBars.glb \
    furniture/Safe.glb furniture/CeilingLamp.glb
  prev props.png --size 880x310 furniture/BearTrap.glb furniture/FallingProp.glb furniture/Lamp.glb furniture/Bell.glb \
    furniture/Crate.glb items/Plank.glb
  prev items.png --size 880x290 items/Hammer.glb items/Key.glb items/SafeKey.glb items/Teddy.glb items/Melon.glb \
    items/Book.glb items/Cup.glb
  prev zirna.png --size 880x380 --dark characters/Zirna.glb@idle:0 characters/Zirna.glb@walk:0.25 \
    characters/Zirna.glb@strike:0.2 characters/Zirna.glb@hit:0.12 characters/Zirna.glb@dead:1.2
  if ls "$HERE"/house/*.glb >/dev/null 2>&1; then
    prev house.png --size 960x380 house/WallDoor_2m.glb house/WallWindow_2m.glb house/WindowFrame.glb \
      house/WallStone_2m.glb house/Stairs_1m.glb house/Banister.glb house/Railing_1m.glb house/Skirting_1m.glb
  fi
  if ls "$HERE"/characters/Tavik.glb >/dev/null 2>&1; then
    prev characters.png --size 960x380 --dark characters/Tavik.glb@idle:0 characters/Tavik.glb@walk:0.3 \
      characters/Brom.glb@lying:0 characters/Brom.glb@rise:1.2 characters/Brom.glb@rise:1.9 characters/Brom.glb@walk:0.3 \
      characters/Spider.glb@walk:0.2
    (cd "$HERE" && run room.py -- "$IMG/room.png" 960x540); echo "preview room.png"
    prev variants.png --size 960x380 --dark characters/ZirnaAlt.glb@idle:0 characters/ZirnaAlt.glb@walk:0.25 \
      furniture/Tracker.glb characters/Zirna.glb@dead:1.2
    prev faces.png --size 880x300 --frame 1.35,1.85 --gap 0.1 characters/Zirna.glb@idle:0 characters/Tavik.glb@idle:0 \
      characters/Brom.glb@idle:0
  fi
fi
