#!/usr/bin/env python3
"""Writes assets/templates/Options.json, the options screen, and puts its
entry (an OPTIONS button and the screen itself) on the pause screen of
assets/templates/GameScreen.json. The title screen takes it in
make-menu.py.

    python3 assets/scenes/make-options.py

The screen is laid out on the 1920 x 1080 canvas of both screens: a card
of 1660 x 920 units in the middle, so it fits a 16:9 desktop window
(1920 x 1080 units) and a landscape phone (a 2400 x 1080 phone shows
about 2150 x 970). Three columns: look and controls, sound, captions and
comfort; RESET TO DEFAULTS and BACK below them.

Each control is an OptionControl naming its key of the settings store
(docs/options.md); OptionsScreen on the root moves a focus mark through
`items` for the keyboard and the gamepad. Texts: the English text is the
label's own; Spanish, Portuguese, Russian and Korean go into its
TextTranslate.
"""
import importlib.util
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The title screen's layout helpers: rect(anchor, pos, size, pivot) and call(target, component, op, arg).
_spec = importlib.util.spec_from_file_location("make_menu", os.path.join(HERE, "make-menu.py"))
_menu = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_menu)
rect, call = _menu.rect, _menu.call
TEMPLATES = os.path.join(HERE, "..", "templates")

BONE = [0.92, 0.89, 0.82, 1]
DIM = [0.62, 0.6, 0.56, 1]
BLOOD = [0.62, 0.1, 0.06, 1]
TRACK = [0.2, 0.18, 0.17, 1]
MARK = [0.55, 0.08, 0.05, 0.55]    # behind the focused item
PLATE = "ui/plate-wide.png"
ROOT = "Options"
CARD = ROOT + "/Card"

# English -> (Spanish, Portuguese, Russian, Korean).
T = {
    "OPTIONS": ("OPCIONES", "OPÇÕES", "НАСТРОЙКИ", "설정"),
    "LOOK AND CONTROLS": ("VISTA Y CONTROLES", "VISÃO E CONTROLES", "ОБЗОР И УПРАВЛЕНИЕ", "시점 및 조작"),
    "SOUND AND PICTURE": ("SONIDO E IMAGEN", "SOM E IMAGEM", "ЗВУК И КАРТИНКА", "사운드 및 화면"),
    "CAPTIONS AND COMFORT": ("SUBTÍTULOS Y COMODIDAD", "LEGENDAS E CONFORTO", "СУБТИТРЫ И КОМФОРТ", "자막 및 편의"),
    "Look speed": ("Velocidad de la vista", "Velocidade da visão", "Скорость обзора", "시점 속도"),
    "Look sensitivity": ("Sensibilidad de la vista", "Sensibilidade da visão", "Чувствительность обзора", "시점 감도"),
    "Invert vertical look": ("Invertir la vista vertical", "Inverter a visão vertical",
                             "Вертикальная инверсия", "상하 시점 반전"),
    "Hold to crouch": ("Mantener para agacharse", "Segurar para agachar", "Приседать, пока нажато",
                       "누르는 동안 웅크리기"),
    "Master volume": ("Volumen general", "Volume geral", "Общая громкость", "전체 음량"),
    "Music": ("Música", "Música", "Музыка", "음악"),
    "Effects": ("Efectos", "Efeitos", "Эффекты", "효과음"),
    "Lamp shadows": ("Sombras de las lámparas", "Sombras das lâmpadas", "Тени от ламп", "조명 그림자"),
    "Sound captions": ("Subtítulos de sonidos", "Legendas de sons", "Субтитры звуков", "소리 자막"),
    "Caption size": ("Tamaño de los subtítulos", "Tamanho das legendas", "Размер субтитров", "자막 크기"),
    "Small": ("Pequeño", "Pequeno", "Мелкий", "작게"),
    "Medium": ("Mediano", "Médio", "Средний", "보통"),
    "Large": ("Grande", "Grande", "Крупный", "크게"),
    "Caption background": ("Fondo de los subtítulos", "Fundo das legendas", "Фон субтитров", "자막 배경"),
    "Reduce flashes": ("Reducir destellos", "Reduzir clarões", "Меньше вспышек", "번쩍임 줄이기"),
    "Scream loudness": ("Volumen de los gritos", "Volume dos gritos", "Громкость криков", "비명 음량"),
    "RESET TO DEFAULTS": ("RESTABLECER", "REDEFINIR", "ПО УМОЛЧАНИЮ", "기본값으로"),
    "BACK": ("VOLVER", "VOLTAR", "НАЗАД", "뒤로"),
}

COL_W = 520
COLUMNS = [-560, 0, 560]            # the columns' centres against the card's centre
ROWS_TOP = -200                     # the first row's top, against the card's top
SLIDER_H, TOGGLE_H, TICKS_H = 120, 84, 30
SLIDER_TOUCH_H = 110                # a slider's touch area: the row from under its top to its foot
TRACK_MID = (SLIDER_TOUCH_H - 74) / SLIDER_TOUCH_H  # the track's middle, 74 units down it
PERCENT, NUMBER = 1, 2              # OptionControl.valueStyle


def stretch(inset=0, anchor_min=(0, 0), anchor_max=(1, 1)):
    return {"type": "UiRect", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                         "sizeDelta": [-inset, -inset]}}


def image(color, sprite=None, target=True):
    f = {"color": color, "raycastTarget": target}
    if sprite:
        f["sprite"] = sprite
    return {"type": "Image", "fields": f}


def text(english, size, color=BONE, align="MiddleLeft", translate=True):
    comps = [{"type": "Text", "fields": {"text": english, "fontSize": size, "color": color, "alignment": align,
                                         "raycastTarget": False, "wrap": False}}]
    if translate and english in T:
        es, pt, ru, ko = T[english]
        comps.append({"type": "TextTranslate",
                      "fields": {"Spanish": es, "Portuguese": pt, "Russian": ru, "Korean": ko}})
    return comps


def label(name, english, size, r, **kw):
    return {"name": name, "components": [r] + text(english, size, **kw)}


def mark(inset=-16):
    """The focus mark: shown behind the focused item only."""
    return {"name": "Focus", "active": False, "components": [stretch(inset), image(MARK, target=False)]}


class Column:
    def __init__(self, index, heading):
        self.name = f"Col{index}"
        self.path = f"{CARD}/{self.name}"
        self.y = 0
        self.rows = [label("Heading", heading, 34, rect((0.5, 1), (0, 0), (COL_W, 50), pivot=(0.5, 1)),
                           color=DIM, align="MiddleCenter")]
        self.x = COLUMNS[index]
        self.y = -80
        self.items = []   # (item path, mark path), in focus order

    def slider(self, name, english, key, lo, hi, style=PERCENT, whole=False, ticks=None, sample=False):
        path = f"{self.path}/{name}"
        if ticks:
            style = 0  # the ticks name the steps
        control = {"key": key, "valueStyle": style}
        if style:
            control["valueLabel"] = f"{path}/Value"
        if sample:
            control.update({"sample": True, "sampleSource": ROOT, "sampleClip": "knock"})
        height = SLIDER_H + (TICKS_H if ticks else 0)
        row = {"name": name, "components": [rect((0.5, 1), (0, self.y), (COL_W, height), pivot=(0.5, 1))],
               "children": [
                   mark(),
                   label("Label", english, 32, rect((0, 1), (0, -6), (COL_W, 44), pivot=(0, 1))),
                   # The finger's area is the whole row under the label, taller than the track
                   # it moves: a thin track alone is hard to hit on a phone.
                   {"name": "Slider", "components": [
                       rect((0, 1), (10, -8), (COL_W - 140, SLIDER_TOUCH_H), pivot=(0, 1)), image([0, 0, 0, 0]),
                       {"type": "Slider", "fields": {
                           "minValue": lo, "maxValue": hi, "wholeNumbers": whole,
                           "fillRect": f"{path}/Slider/Track/Fill", "handleRect": f"{path}/Slider/Handle",
                           "onValueChanged": [call(f"{path}/Slider", "OptionControl", "Set", "value")]}},
                       {"type": "OptionControl", "fields": control}],
                    "children": [
                        {"name": "Track", "components": [
                            {"type": "UiRect", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                          "anchoredPosition": [0, -54], "sizeDelta": [0, 40]}},
                            image(TRACK, target=False)],
                         "children": [{"name": "Fill", "components": [stretch(), image(BLOOD, target=False)]}]},
                        {"name": "Handle", "components": [rect((0, TRACK_MID), (0, 0), (26, 60), pivot=(0, 0.5)),
                                                          image(BONE, target=False)]}]}]}
        if style:
            row["children"].append(label("Value", "", 32, rect((1, 1), (0, -56), (110, 52), pivot=(1, 1)),
                                         align="MiddleRight", translate=False))
        if ticks:
            # The end ticks line up with the track's ends rather than hang past them
            # (into the next column's values).
            last = len(ticks) - 1
            for i, tick in enumerate(ticks):
                x = 10 + (COL_W - 140) * i / last
                pivot, align = ((0, 1), "MiddleLeft") if i == 0 else (((1, 1), "MiddleRight") if i == last
                                                                      else ((0.5, 1), "MiddleCenter"))
                row["children"].append(label(f"Tick{i}", tick, 24, rect((0, 1), (x, -108), (160, 30), pivot=pivot),
                                             color=DIM, align=align))
        self.rows.append(row)
        self.items.append((f"{path}/Slider", f"{path}/Focus"))
        self.y -= height

    def toggle(self, name, english, key):
        path = f"{self.path}/{name}"
        row = {"name": name, "components": [
            rect((0.5, 1), (0, self.y - 8), (COL_W, TOGGLE_H - 16), pivot=(0.5, 1)), image([0, 0, 0, 0]),
            {"type": "Toggle", "fields": {"graphic": f"{path}/Box/Check",
                                          "onValueChanged": [call(path, "OptionControl", "SetOn", "value")]}},
            {"type": "OptionControl", "fields": {"key": key}}],
            "children": [
                mark(-8),
                {"name": "Box", "components": [rect((0, 0.5), (10, 0), (56, 56), pivot=(0, 0.5)), image(TRACK, target=False)],
                 "children": [{"name": "Check", "components": [stretch(18), image(BLOOD, target=False)]}]},
                label("Label", english, 32, rect((0, 0.5), (90, 0), (COL_W - 100, 56), pivot=(0, 0.5)))]}
        self.rows.append(row)
        self.items.append((path, f"{path}/Focus"))
        self.y -= TOGGLE_H

    def object(self):
        return {"name": self.name, "components": [rect((0.5, 1), (self.x, ROWS_TOP + 80), (COL_W, 720), pivot=(0.5, 1))],
                "children": self.rows}


def button(name, english, x, calls, size=40):
    path = f"{CARD}/{name}"
    return {"name": name, "components": [rect((0.5, 0), (x, 40), (440, 104), pivot=(0.5, 0)), image([1, 1, 1, 1], PLATE),
                                         {"type": "Button", "fields": {"onClick": calls}}],
            "children": [mark(-14), label("Label", english, size, stretch(24), align="MiddleCenter")]}, \
        (path, f"{path}/Focus")


def options():
    look = Column(0, "LOOK AND CONTROLS")
    look.slider("LookSpeed", "Look speed", "rSpeed", 1, 60, style=NUMBER, whole=True)
    look.slider("Sensitivity", "Look sensitivity", "pointerSensitivity", 0.1, 5, style=NUMBER)
    look.toggle("Invert", "Invert vertical look", "invertLook")
    look.toggle("HoldCrouch", "Hold to crouch", "holdCrouch")
    sound = Column(1, "SOUND AND PICTURE")
    sound.slider("Master", "Master volume", "volMaster", 0, 1, sample=True)
    sound.slider("Music", "Music", "volMusic", 0, 1)
    sound.slider("Effects", "Effects", "volEffects", 0, 1, sample=True)
    sound.toggle("LampShadows", "Lamp shadows", "lampShadows")  # off: a cheaper picture for a phone
    comfort = Column(2, "CAPTIONS AND COMFORT")
    comfort.toggle("SoundCaptions", "Sound captions", "soundCaptions")
    comfort.slider("CaptionSize", "Caption size", "captionSize", 0, 2, whole=True, ticks=["Small", "Medium", "Large"])
    comfort.slider("CaptionOpacity", "Caption background", "captionOpacity", 0, 1)
    comfort.toggle("ReduceFlashes", "Reduce flashes", "reduceFlashes")
    comfort.slider("ScreamCap", "Scream loudness", "screamCap", 0, 1)
    reset, reset_item = button("Reset", "RESET TO DEFAULTS", -250, [call(ROOT, "OptionsScreen", "ResetAll")], size=34)
    back, back_item = button("Back", "BACK", 250, [call(ROOT, "OptionsScreen", "Close")])
    items = look.items + sound.items + comfort.items + [reset_item, back_item]
    card = {"name": "Card", "components": [rect(size=(1660, 920)), image([0.085, 0.07, 0.07, 0.97])], "children": [
        label("Title", "OPTIONS", 64, rect((0.5, 1), (0, -30), (1000, 90), pivot=(0.5, 1)), align="MiddleCenter"),
        {"name": "Rule", "components": [rect((0.5, 1), (0, -128), (1560, 3)), image([0.3, 0.27, 0.25, 1], target=False)]},
        look.object(), sound.object(), comfort.object(), reset, back]}
    root = {"name": ROOT, "active": False,
            "components": [stretch(), image([0, 0, 0, 0.88]),
                           {"type": "OptionsScreen", "fields": {"items": [i for i, _ in items],
                                                                "marks": [m for _, m in items]}},
                           # The sample of the effects volume: an effect itself, heard the same everywhere.
                           {"type": "AudioSource", "fields": {"spatial": False}}],
            "children": [card]}
    return {"format": "zirna-template/1", "object": root}


def entry_button(name, english, pos, size, target, font=40):
    """An OPTIONS plate button like the pause screen's own: its icon at the
    left, the label beside it."""
    icon = {"name": "Icon", "components": [rect((0, 0.5), (76, 0), (84, 84), pivot=(0.5, 0.5)),
                                           {"type": "Image", "fields": {"sprite": "ui/options.png",
                                                                        "preserveAspect": True,
                                                                        "raycastTarget": False}}]}
    words = {"name": "Label", "components": [
        {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [44, 0],
                                      "sizeDelta": [0, 0]}}] + text(english, font, align="MiddleCenter")}
    return {"name": name, "components": [rect(pos=pos, size=size), image([1, 1, 1, 1], PLATE),
                                         {"type": "Button", "fields": {"onClick": [call(target, "OptionsScreen", "Open")]}}],
            "children": [icon, words]}


def patch_game_screen():
    """The pause screen: RESUME, MENU, ARRANGE and OPTIONS one under another, and the screen over them."""
    path = os.path.join(TEMPLATES, "GameScreen.json")
    with open(path) as f:
        screen = json.load(f)
    canvas = screen["object"]
    pause = next(c for c in canvas["children"] if c["name"] == "PauseScreen")
    pause["children"] = [c for c in pause["children"]
                         if c.get("name") != "OptionsButton" and c.get("template") != "Options"]
    layout = {"Title": 330, "Resume": 170, "Menu": 30, "Arrange": -110}
    for c in pause["children"]:
        if c["name"] in layout:
            c["components"][0]["fields"]["anchoredPosition"] = [0, layout[c["name"]]]
    pause["children"].append(entry_button("OptionsButton", "OPTIONS", (0, -250), (420, 120),
                                          "Canvas/PauseScreen/Options"))
    # The screen itself inside the pause screen: it goes when the game resumes.
    pause["children"].append({"template": "Options"})
    with open(path, "w") as f:
        json.dump(screen, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote", os.path.normpath(path))


def main():
    out = os.path.join(TEMPLATES, "Options.json")
    with open(out, "w") as f:
        json.dump(options(), f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote", os.path.normpath(out))
    patch_game_screen()


if __name__ == "__main__":
    main()
