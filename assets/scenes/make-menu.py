#!/usr/bin/env python3
"""Writes assets/scenes/Menu.json, the title screen, from the lists below.

The canvas is laid out on 1920 x 1080 units and scales between width and
height, so a 16:9 desktop window shows 1920 x 1080 units and a 2400 x 1080
phone about 2150 x 970: everything is anchored to the corner or the centre
it belongs to and stays within 480 units of the middle vertically.

    python3 assets/scenes/make-menu.py

Texts: the English text is the label's own; the four translations go into
its TextTranslate (Spanish, Portuguese, Russian, Korean). The captions of
"play", "onlin" and "quit" are translated by the menu itself (Spanish and
Portuguese only), so those labels carry none.
"""
import json
import os

BONE = [0.92, 0.89, 0.82, 1]        # the ink of labels
DIM = [0.62, 0.6, 0.56, 1]          # secondary lines
INK_OUTLINE = [0, 0, 0, 0.85]
PLATE = "ui/plate-wide.png"          # the worn plate of long buttons (480 x 136)

# Text translations: English -> (Spanish, Portuguese, Russian, Korean).
T = {
    "She is still in the house.": ("Ella sigue en la casa.", "Ela ainda está na casa.", "Она всё ещё в доме.",
                                   "그녀는 아직 집 안에 있다."),
    "Escape before she finds you.": ("Escapa antes de que te encuentre.", "Fuja antes que ela te encontre.",
                                     "Сбеги, пока она тебя не нашла.", "그녀에게 들키기 전에 탈출하라."),
    "Coming soon": ("Próximamente", "Em breve", "Скоро", "곧 공개"),
    "SANDBOX": ("MODO LIBRE", "MODO LIVRE", "ПЕСОЧНИЦА", "샌드박스"),
    "FREE COINS": ("MONEDAS GRATIS", "MOEDAS GRÁTIS", "МОНЕТЫ ДАРОМ", "무료 코인"),
    "NIGHT": ("NOCHE", "NOITE", "НОЧЬ", "밤"),
    "DAY": ("DÍA", "DIA", "ДЕНЬ", "낮"),
    "DUSK": ("OCASO", "OCASO", "СУМЕРКИ", "황혼"),
    "STORM": ("TORMENTA", "TEMPESTADE", "ГРОЗА", "폭풍"),
    "ONLINE": ("EN LÍNEA", "CONECTADOS", "ОНЛАЙН", "온라인"),
    "Tell us what scared you, what broke, or what you want next.": (
        "Cuéntanos qué te asustó, qué falló o qué quieres después.",
        "Conte o que te assustou, o que quebrou ou o que você quer a seguir.",
        "Расскажите, что вас напугало, что сломалось и чего вы ждёте дальше.",
        "무엇이 무서웠는지, 무엇이 고장 났는지, 다음에 무엇을 원하는지 알려 주세요."),
    "Write here...": ("Escribe aquí...", "Escreva aqui...", "Пишите здесь...", "여기에 입력하세요..."),
    "SEND": ("ENVIAR", "ENVIAR", "ОТПРАВИТЬ", "보내기"),
    "Sent. Thank you.": ("Enviado. Gracias.", "Enviado. Obrigado.", "Отправлено. Спасибо.", "전송되었습니다. 감사합니다."),
    "RATE THE GAME": ("VALORA EL JUEGO", "AVALIE O JOGO", "ОЦЕНИТЬ ИГРУ", "게임 평가하기"),
    "Personalised ads": ("Anuncios personalizados", "Anúncios personalizados", "Персонализированная реклама",
                         "맞춤형 광고"),
    "YES": ("SÍ", "SIM", "ДА", "예"),
    "NO": ("NO", "NÃO", "НЕТ", "아니요"),
    "CLOSE": ("CERRAR", "FECHAR", "ЗАКРЫТЬ", "닫기"),
    "OPTIONS": ("OPCIONES", "OPÇÕES", "НАСТРОЙКИ", "설정"),
}

# The carousel: twelve map pages, the house first; the rest are to come.
MAPS = [
    ("House", "THE HOUSE", ("LA CASA", "A CASA", "ДОМ", "집")),
    ("Chapel", "THE CHAPEL", ("LA CAPILLA", "A CAPELA", "ЧАСОВНЯ", "예배당")),
    ("Orphanage", "THE ORPHANAGE", ("EL ORFANATO", "O ORFANATO", "ПРИЮТ", "고아원")),
    ("Hospital", "THE HOSPITAL", ("EL HOSPITAL", "O HOSPITAL", "БОЛЬНИЦА", "병원")),
    ("Forest", "THE FOREST", ("EL BOSQUE", "A FLORESTA", "ЛЕС", "숲")),
    ("Mill", "THE MILL", ("EL MOLINO", "O MOINHO", "МЕЛЬНИЦА", "방앗간")),
    ("School", "THE SCHOOL", ("LA ESCUELA", "A ESCOLA", "ШКОЛА", "학교")),
    ("Farm", "THE FARM", ("LA GRANJA", "A FAZENDA", "ФЕРМА", "농장")),
    ("Hotel", "THE HOTEL", ("EL HOTEL", "O HOTEL", "ОТЕЛЬ", "호텔")),
    ("Mine", "THE MINE", ("LA MINA", "A MINA", "ШАХТА", "광산")),
    ("Asylum", "THE ASYLUM", ("EL MANICOMIO", "O MANICÔMIO", "ЛЕЧЕБНИЦА", "정신병원")),
    ("Lighthouse", "THE LIGHTHOUSE", ("EL FARO", "O FAROL", "МАЯК", "등대")),
]

CAROUSEL_X, PICTURE_TOP = 200, 400   # the carousel's centre and its picture's top, against the screen's centre
PICTURE = (800, 450)                 # 16:9
PICTURE_Y = PICTURE_TOP - PICTURE[1] / 2


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, stretch=False, inset=0):
    if stretch:
        return {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-inset, -inset]}}
    return {"type": "UiRect", "fields": {"anchorMin": list(anchor), "anchorMax": list(anchor),
                                         "pivot": list(pivot or anchor), "anchoredPosition": list(pos),
                                         "sizeDelta": list(size)}}


def translate(english, texts=None):
    texts = texts or T.get(english)
    if not texts:
        return []
    es, pt, ru, ko = texts
    return [{"type": "TextTranslate", "fields": {"Spanish": es, "Portuguese": pt, "Russian": ru, "Korean": ko}}]


def text(english, size, color=BONE, align="MiddleCenter", outline=False, own_translation=True, texts=None, **extra):
    f = {"text": english, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}
    if outline:
        f.update({"outlineColor": INK_OUTLINE, "outlineWidth": 3})
    f.update(extra)
    comps = [{"type": "Text", "fields": f}]
    if own_translation:
        comps += translate(english, texts)
    return comps


def label(name, english, size, r, **kw):
    return {"name": name, "components": [r] + text(english, size, **kw)}


def call(target, component, op, arg=None):
    c = {"target": target, "component": component, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def plate_button(name, english, r, calls, size=50, active=True, own_translation=True, icon=None, extra=None):
    """A worn plate with a caption; `icon` puts a picture left of the caption."""
    o = {"name": name, "components": [r, {"type": "Image", "fields": {"sprite": PLATE}},
                                      {"type": "Button", "fields": {"onClick": calls}}] + (extra or []),
         "children": []}
    if not active:
        o["active"] = False
    inset = 0
    if icon:
        h = r["fields"]["sizeDelta"][1]
        o["children"].append({"name": "Icon", "components": [
            rect((0, 0.5), (18, 0), (h - 36, h - 36), pivot=(0, 0.5)),
            {"type": "Image", "fields": {"sprite": icon, "raycastTarget": False}}]})
        inset = h - 10
    o["children"].append({"name": "Label", "components": [
        {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                      "anchoredPosition": [inset / 2, 0], "sizeDelta": [-inset - 24, 0]}}]
        + text(english, size, own_translation=own_translation, wrap=False)})
    return o


def page(i, key, title, texts):
    first = i == 0
    return {"name": key, "components": [rect(size=(PICTURE[0] + 24, PICTURE[1] + 170))], "children": [
        {"name": "Frame", "components": [
            rect((0.5, 1), (0, 0), (PICTURE[0] + 24, PICTURE[1] + 24), pivot=(0.5, 1)),
            {"type": "Image", "fields": {"color": [0.16, 0.14, 0.13, 1], "raycastTarget": False}}]},
        {"name": "Picture", "components": [
            rect((0.5, 1), (0, -12), PICTURE, pivot=(0.5, 1)),
            {"type": "Image", "fields": {"sprite": "ui/menu-house.jpg" if first else "ui/map-soon.jpg",
                                         "color": [1, 1, 1, 1] if first else [0.75, 0.75, 0.8, 1],
                                         "raycastTarget": False}}]},
        label("Title", title, 56, rect((0.5, 1), (0, -PICTURE[1] - 44), (PICTURE[0], 70), pivot=(0.5, 1)),
              outline=True, texts=texts),
        label("Note", "Escape before she finds you." if first else "Coming soon", 36,
              rect((0.5, 1), (0, -PICTURE[1] - 116), (PICTURE[0], 44), pivot=(0.5, 1)), color=DIM),
    ]}


def night_toggle(i, name, english, on):
    """One of the day/night group: the first two choose, the later ones are not out yet."""
    calls = [call("Canvas", "MenuUI", "Lang", "value")] if name == "Night" else []
    # The menu is loaded afresh each time: NIGHT and DAY show the choice still in force.
    shows = [{"type": "ToggleShowsStatic", "fields": {"staticName": "One.nightTime", "invert": name == "Day"}}] \
        if name in ("Night", "Day") else []
    return {"name": name, "components": [
        rect((0, 0.5), (i * 185, 0), (175, 72), pivot=(0, 0.5)),
        {"type": "Image", "fields": {"sprite": PLATE, "color": [0.55, 0.52, 0.5, 1]}},
        {"type": "Toggle", "fields": {"isOn": on, "group": "Canvas/Carousel/Time", "graphic": f"Canvas/Carousel/Time/{name}/Lit",
                                      "onValueChanged": calls}},
        {"type": "ToggleOff"}] + shows, "children": [
        {"name": "Lit", "components": [rect(stretch=True, inset=16), {"type": "Image", "fields": {
            "color": [0.6, 0.07, 0.04, 0.75], "raycastTarget": False}}]},
        label("Label", english, 30, rect(stretch=True), wrap=False)]}


def counter(name, icon, y, amount_field):
    return {"name": name, "components": [rect((1, 1), (-50, y), (220, 84), pivot=(1, 1)),
                                         {"type": "Image", "fields": {"color": [0.05, 0.04, 0.04, 0.75], "raycastTarget": False}}],
            "children": [
                {"name": "Icon", "components": [rect((0, 0.5), (12, 0), (62, 62), pivot=(0, 0.5)),
                                                {"type": "Image", "fields": {"sprite": icon, "raycastTarget": False}}]},
                {"name": amount_field, "components": [
                    rect((1, 0.5), (-18, 0), (130, 70), pivot=(1, 0.5))] + text("0", 44, align="MiddleRight",
                                                                                 own_translation=False)}]}


def online_panel():
    p = "Canvas/OnlinePanel"
    card = [
        label("Title", "ONLINE", 76, rect((0.5, 1), (0, -40), (1100, 100), pivot=(0.5, 1)), outline=True),
        label("Ask", "Tell us what scared you, what broke, or what you want next.", 38,
              rect((0.5, 1), (0, -150), (1120, 100), pivot=(0.5, 1)), color=DIM),
        {"name": "Message", "components": [
            rect((0.5, 1), (0, -265), (1120, 170), pivot=(0.5, 1)),
            {"type": "Image", "fields": {"color": [0.02, 0.02, 0.02, 0.9]}},
            {"type": "InputField", "fields": {
                "textComponent": f"{p}/Card/Message/Text", "placeholder": f"{p}/Card/Message/Hint",
                "characterLimit": 1000,
                "onValueChanged": [call(p, "Menu", "SetMSG", "value")]}}], "children": [
            label("Text", "", 38, rect(stretch=True, inset=40), align="UpperLeft", own_translation=False),
            label("Hint", "Write here...", 38, rect(stretch=True, inset=40), align="UpperLeft",
                  color=[0.45, 0.43, 0.4, 1])]},
        plate_button("Send", "SEND", rect((0.5, 1), (-300, -470), (420, 112), pivot=(0.5, 1)),
                     [call(p, "Menu", "Send"), call(f"{p}/Card", "ShowHide", "Show")]),
        plate_button("Rate", "RATE THE GAME", rect((0.5, 1), (260, -470), (500, 112), pivot=(0.5, 1)),
                     [call(p, "Menu", "Rate"), call(f"{p}/Card/Rate/Icon", "ColorTog", "Toggg")],
                     size=42, icon="ui/star.png"),
        dict(label("Sent", "Sent. Thank you.", 34, rect((0.5, 1), (-300, -590), (500, 50), pivot=(0.5, 1)),
                   color=[0.6, 0.8, 0.55, 1]), active=False),
        {"name": "Rule", "components": [rect((0.5, 0), (0, 190), (1120, 3)), {"type": "Image", "fields": {
            "color": [0.3, 0.27, 0.25, 1], "raycastTarget": False}}]},
        label("Ads", "Personalised ads", 38, rect((0.5, 0), (-250, 55), (560, 100), pivot=(0.5, 0)),
              align="MiddleRight", color=DIM),
        plate_button("Yes", "YES", rect((0.5, 0), (140, 55), (200, 100), pivot=(0.5, 0)),
                     [call("Canvas", "MenuUI", "GDPRConsent", {"text": "1"})], size=40),
        plate_button("No", "NO", rect((0.5, 0), (360, 55), (200, 100), pivot=(0.5, 0)),
                     [call("Canvas", "MenuUI", "GDPRConsent", {"text": "0"})], size=40),
        plate_button("Close", "CLOSE", rect((1, 1), (-30, -30), (230, 90), pivot=(1, 1)),
                     [call(f"{p}/Card", "ShowHide", "Hide"), call(p, "ShowHide", "Hide")], size=36),
    ]
    # The star lights white when the player rates, as a mark that it was done.
    card[4]["children"][0]["components"].append({"type": "ColorTog"})
    card[4]["children"][0]["components"][1]["fields"]["color"] = [0.85, 0.62, 0.2, 1]
    return {"name": "OnlinePanel", "active": False,
            "components": [rect(stretch=True), {"type": "Image", "fields": {"color": [0, 0, 0, 0.85]}},
                           {"type": "ShowHide"}, {"type": "Menu"}],
            "children": [{"name": "Card", "components": [
                rect(size=(1320, 900)), {"type": "Image", "fields": {"color": [0.085, 0.07, 0.07, 0.97]}},
                {"type": "ShowHide", "fields": {"target": f"{p}/Card/Sent"}}],
                "children": card}]}


def scene():
    carousel = {"name": "Carousel", "components": [rect(pos=(CAROUSEL_X, 0), size=(1100, 1000))], "children": [
        {"name": "choosePanel", "components": [
            rect((0.5, 0.5), (0, PICTURE_TOP + 12), (PICTURE[0] + 24, PICTURE[1] + 170), pivot=(0.5, 1))],
         "children": [page(i, *m) for i, m in enumerate(MAPS)]},
        plate_button("Prev", "", rect((0.5, 0.5), (-PICTURE[0] / 2 - 85, PICTURE_Y), (120, 120)),
                     [call("Canvas", "MenuUI", "L")], active=False, own_translation=False, icon=None),
        plate_button("Next", "", rect((0.5, 0.5), (PICTURE[0] / 2 + 85, PICTURE_Y), (120, 120)),
                     [call("Canvas", "MenuUI", "R")], own_translation=False),
        plate_button("play", "PLAY", rect((0.5, 0.5), (0, -258), (440, 112)),
                     [call("Canvas", "MenuUI", "Srory")], size=60, own_translation=False),
        {"name": "Time", "components": [rect((0.5, 0.5), (-365, -388), (730, 72), pivot=(0, 0.5)),
                                        {"type": "ToggleGroup"}],
         "children": [night_toggle(0, "Night", "NIGHT", True), night_toggle(1, "Day", "DAY", False),
                      night_toggle(2, "Dusk", "DUSK", False), night_toggle(3, "Storm", "STORM", False)]},
    ]}
    # Arrows on the page buttons.
    for i, sprite in enumerate(("ui/arrow-left.png", "ui/resume.png")):
        btn = carousel["children"][1 + i]
        btn["components"][1]["fields"]["sprite"] = "ui/plate.png"
        btn["children"] = [{"name": "Arrow", "components": [
            rect(size=(80, 80)), {"type": "Image", "fields": {"sprite": sprite, "raycastTarget": False}}]}]

    left = [  # bottom up; the sandbox entry on top, so that while it is hidden nothing gapes
        plate_button("quit", "QUIT", rect((0, 0), (90, 70), (460, 112), pivot=(0, 0)),
                     [call("Canvas", "MenuUI", "Quirt")], own_translation=False),
        plate_button("onlin", "ONLINE", rect((0, 0), (90, 195), (460, 112), pivot=(0, 0)),
                     [call("Canvas/OnlinePanel", "ShowHide", "Show")], own_translation=False),
        plate_button("OptionsButton", "OPTIONS", rect((0, 0), (90, 320), (460, 112), pivot=(0, 0)),
                     [call("Canvas/Options", "OptionsScreen", "Open")]),
        plate_button("AdRew", "FREE COINS", rect((0, 0), (90, 445), (460, 112), pivot=(0, 0)),
                     [call("Canvas", "MenuUI", "AdRew")], size=36, icon="ui/coin.png"),
        plate_button("mod", "SANDBOX", rect((0, 0), (90, 570), (460, 112), pivot=(0, 0)),
                     [call("Canvas", "MenuUI", "Mod")], active=False, icon="ui/mod.png"),
    ]
    top_right = [counter("Coins", "ui/coin.png", -40, "coinAmt"), counter("Stars", "ui/star.png", -134, "starAmt")]
    canvas = {"name": "Canvas", "layer": "UI", "components": [
        {"type": "UiRect"},
        {"type": "Canvas", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}},
        {"type": "MenuUI", "fields": {
            "start": "Canvas/Carousel/play", "lButton": "Canvas/Carousel/Prev", "mod": "Canvas/mod",
            "choosePanel": "Canvas/Carousel/choosePanel", "starAmt": "Canvas/Stars/starAmt",
            "coinAmt": "Canvas/Coins/coinAmt", "blk": "Canvas/blk"}}],
        "children": [
            # The house at night, filling the screen whatever its shape, darkened towards the edges.
            {"name": "Backdrop", "components": [rect(size=(2400, 1350)), {"type": "Image", "fields": {
                "sprite": "ui/menu-backdrop.jpg", "raycastTarget": False}}]},
            {"name": "Vignette", "components": [rect(stretch=True), {"type": "Image", "fields": {
                "sprite": "ui/vignette.png", "raycastTarget": False}}]},
            {"name": "Title", "components": [rect((0, 1), (64, -26), (550, 204), pivot=(0, 1)), {
                "type": "Image", "fields": {"sprite": "ui/logo.png", "preserveAspect": True, "raycastTarget": False}}]},
            label("Subtitle", "She is still in the house.", 40, rect((0, 1), (96, -205), (900, 60), pivot=(0, 1)),
                  color=DIM, align="MiddleLeft"),
            carousel] + left + top_right + [
            online_panel(),
            # The options screen (assets/scenes/make-options.py writes it).
            {"template": "Options"},
            {"name": "blk", "components": [rect(stretch=True), {"type": "Image", "fields": {
                "color": [0, 0, 0, 1], "raycastTarget": False}}]},
        ]}
    return {"format": "zirna-scene/1", "name": "Menu",
            "settings": {"render": {"ambient": [0.05, 0.05, 0.06], "sky": [0, 0, 0]}},
            "objects": [
                {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.6, -4],
                 "components": [{"type": "Camera", "fields": {"clearFlags": "color", "backgroundColor": [0, 0, 0, 1]}},
                                {"type": "AudioListener"},
                                # The night's theme over the wind outside.
                                {"type": "AudioSource", "fields": {"clip": "theme", "loop": True, "playOnAwake": True,
                                                                   "volume": 0.55, "spatial": False, "music": True}},
                                {"type": "AudioSource", "fields": {"clip": "amb_wind", "loop": True, "playOnAwake": True,
                                                                   "volume": 0.3, "spatial": False}}]},
                canvas]}


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Menu.json")
    with open(out, "w", encoding="utf-8") as f:
        json.dump(scene(), f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", out)
