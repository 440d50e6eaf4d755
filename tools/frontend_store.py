"""The weapon store screen, as the main menu places it inside its "Store" panel. The builder
returns ONE scene object; every reference inside it is built from the `path` it is given, the
object's full path in its scene.

  store_screen(path, menu_path=None)
      The store: a full-size object carrying StoreUIManager with
        Header             title, the balance (TotalPlayerCashTxt) beside a coin, and a BACK
                           button calling Back() on `menu_path` (left out without one)
        GunStore           the sub-panel (a panel group that fades in): seven item cards, each
                           with the gun's picture (rendered by tools/render-store-guns.py),
                           name, details, price and a buy button, an OWNED mark under it
        ImageCOin          the low-balance notice, hidden; it lets touches through
        LetsGoBtn          hidden until the shotgun is bought; calls OpenMenu("LevelSelection")
                           on `menu_path`
      The buy buttons are tagged "gun1" to "gun7" (shotgun, MP5, AK47, M4, sniper rifle,
      grenades, unlock all), the store's grant controls.

Prices follow the campaign's rewards (assets/scenes/templates/Catalogue.json: 100, 150, ... 700,
3400 in all, and a first balance of 15): the MP5 is bought after the first two wins, each
further gun after about two more, and unlocking every gun costs nearly the whole campaign.
"""
from frontend_style import (GLASS, GLASS_LIGHT, GOLD, INK, INK_DIM, MIN_TOUCH, SAFE, SIZE_BODY,
                            SIZE_BUTTON, SIZE_HEADING, SIZE_SMALL, button, card, label)
from scenekit import comp, image, obj, rect, stretch

# (ProductID, name, details, price, picture, tag, entry of BuyBtns or None), in screen order.
ITEMS = [
    ("mp5", "HK MP5", "Light and quick. Fast fire at close range.", 250, "mp5", "gun2", 0),
    ("shotgun", "Pump Shotgun", "Devastating up close, a spread of pellets.", 400, "shotgun",
     "gun1", 3),
    ("ak47", "AK-47", "Rugged assault rifle with heavy rounds.", 600, "ak47", "gun3", 1),
    ("m4rifle", "M4 Carbine", "Accurate, steady fire at any range.", 800, "m4rifle", "gun4", 2),
    ("sniperrifle", "Sniper Rifle", "Scoped bolt action for one-shot kills.", 1000,
     "sniperrifle", "gun5", 4),
    ("grenades", "Grenades", "A full belt of frag grenades every mission.", 300, "grenades",
     "gun6", None),
    ("unlock_guns", "Unlock All Guns", "Every gun in the armory, fully loaded.", 3000,
     "unlock_guns", "gun7", None),
]

# Laid out for the shortest canvas the game meets: 644 units on a 2400x1080 phone (the canvas
# matches width and height halfway), 720 on 16:9 screens.
HEADER_HEIGHT = 80
CARD = (288, 266)
GAP = 12
PICTURE = (248, 84)
ROWS = [ITEMS[:4], ITEMS[4:]]
BUY = (120, MIN_TOUCH)


def _quiet(o):
    """Lets touches through the object's own text or image."""
    for c in o.get("components", []):
        if c["type"] in ("Text", "Image"):
            c["fields"]["raycastTarget"] = False
    return o


def _nowrap(o):
    o["components"][0]["fields"]["wrap"] = False
    return o


def _coin(name, placement):
    return image(name, placement, "icon_coin.png", preserveAspect=True)


def _card(path, item, x, y):
    """One item's card at (x, y) from the grid's middle."""
    pid, name, details, price, picture, tag, _ = item
    c = path + "/" + pid
    owned = image("Owned", rect([1, 0], [-10, 10], list(BUY), [1, 0]), color=SAFE + "40",
                  children=[label("Label", stretch(), "\u2713 OWNED", size=SIZE_SMALL + 3,
                                  color="#8fe3b0", bold=True)])
    buy = button("Buy", rect([1, 0], [-10, 10], list(BUY), [1, 0]), "BUY", None, None,
                 size=SIZE_BUTTON - 2)
    buy["tag"] = tag
    body = card(pid, rect([0.5, 0.5], [x, y], list(CARD)), color=GLASS_LIGHT, children=[
        image("Backdrop", rect([0.5, 1], [0, -6], [CARD[0] - 12, PICTURE[1] + 10], [0.5, 1]),
              color="#0b0f14a0"),
        image("Picture", rect([0.5, 1], [0, -11], list(PICTURE), [0.5, 1]),
              "store/" + picture + ".png", preserveAspect=True),
        label("Name", rect([0, 1], [14, -104], [CARD[0] - 28, 30], [0, 1]), name,
              size=SIZE_BODY + 1, align="MiddleLeft", bold=True),
        label("Details", rect([0, 1], [14, -135], [CARD[0] - 28, 36], [0, 1]), details,
              size=SIZE_SMALL - 4, color=INK_DIM, align="UpperLeft"),
        _coin("Coin", rect([0, 0], [14, 10 + (BUY[1] - 30) // 2], [30, 30], [0, 0])),
        _nowrap(label("Price", rect([0, 0], [50, 10], [CARD[0] - BUY[0] - 70, BUY[1]], [0, 0]),
                      str(price), size=SIZE_BUTTON - 2, color=GOLD, align="MiddleLeft",
                      bold=True)),
        owned,
        buy,
    ])
    row = dict(name=name, details=details, LocalValue=price, ProductID=pid,
               nameTxt=c + "/Name:Text", detaiksTxt=c + "/Details:Text",
               localPriceTxt=c + "/Price:Text", buyLocalBtn=c + "/Buy:Button")
    return body, row, c + "/Buy"


def _grid(path):
    """The "GunStore" sub-panel: the cards in two centred rows below the header."""
    cards, rows, buy_buttons = [], [], [None] * 5
    pitch_x, pitch_y = CARD[0] + GAP, CARD[1] + GAP
    top = (len(ROWS) - 1) * pitch_y / 2
    for r, items in enumerate(ROWS):
        left = -(len(items) - 1) * pitch_x / 2
        for i, item in enumerate(items):
            body, row, buy = _card(path, item, left + i * pitch_x, top - r * pitch_y)
            cards.append(body)
            rows.append(row)
            if item[6] is not None:
                buy_buttons[item[6]] = buy
    area = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, -HEADER_HEIGHT / 2], "sizeDelta": [0, -HEADER_HEIGHT]}
    panel = obj("GunStore", [comp("Widget", **area),
                             comp("PanelGroup", alpha=0, interactable=False,
                                  blocksTouches=False)], cards)
    return panel, rows, buy_buttons


def _header(path, menu_path):
    balance = card("Balance", rect([1, 0.5], [-20, 0], [220, 60], [1, 0.5]), color="#00000070",
                   children=[
                       _coin("Coin", rect([0, 0.5], [12, 0], [40, 40], [0, 0.5])),
                       _nowrap(label("Cash", rect([0, 0.5], [62, 0], [150, 54], [0, 0.5]), "0",
                                     size=SIZE_HEADING - 6, color=GOLD, align="MiddleLeft",
                                     bold=True))])
    children = [
        label("Title", rect([0.5, 0.5], [0, 9], [560, 48]), "WEAPON STORE",
              size=SIZE_HEADING - 4, color=INK, bold=True),
        label("Hint", rect([0.5, 0.5], [0, -24], [640, 22]),
              "Weapons you buy are armed at the start of every mission", size=SIZE_SMALL - 2,
              color=INK_DIM),
        balance,
    ]
    if menu_path:
        children.insert(0, button("Back", rect([0, 0.5], [24, 0], [150, MIN_TOUCH - 12],
                                               [0, 0.5]), "BACK", menu_path, "Back",
                                  color="#ffffff1f", size=SIZE_BUTTON - 4))
    area = {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
            "anchoredPosition": [0, 0], "sizeDelta": [0, HEADER_HEIGHT]}
    return image("Header", area, color=GLASS, children=children)


def _notice():
    notice = card("ImageCOin", rect([0.5, 0.5], [0, -HEADER_HEIGHT / 2], [600, 150]),
                  color="#3a1410e8", active=False, children=[
                      _quiet(_coin("Coin", rect([0, 0.5], [32, 0], [72, 72], [0, 0.5]))),
                      _quiet(label("Title", rect([0, 1], [124, -26], [450, 44], [0, 1]),
                                   "NOT ENOUGH CASH", size=SIZE_HEADING - 8, color=GOLD,
                                   align="MiddleLeft", bold=True)),
                      _quiet(label("Hint", rect([0, 0], [124, 28], [450, 50], [0, 0]),
                                   "Complete missions to earn more.", size=SIZE_BODY,
                                   color=INK, align="MiddleLeft")),
                  ])
    return _quiet(notice)


def store_screen(path, menu_path=None):
    """The weapon store at scene path `path` (its name is the last part), filling its parent.
    `menu_path` is the object of the menu's UIManager, for BACK and LET'S GO."""
    name = path.rsplit("/", 1)[-1]
    grid, rows, buy_buttons = _grid(path + "/GunStore")
    go_click = (menu_path, "OpenMenu", "LevelSelection") if menu_path else (None, None, None)
    lets_go = button("LetsGoBtn", rect([1, 0], [-16, 20], [168, MIN_TOUCH], [1, 0]), "LET'S GO",
                     *go_click, color=SAFE, active=False)
    store = comp("StoreUIManager",
                 Submenues=[path + "/GunStore:PanelGroup"],
                 ImageCOin=path + "/ImageCOin",
                 currentSubmenu="GunStore",
                 TotalPlayerCashTxt=path + "/Header/Balance/Cash:Text",
                 totalPurchaseables=rows,
                 BuyBtns=buy_buttons,
                 LetsGoBtn=path + "/LetsGoBtn")
    return obj(name, [comp("Widget", **stretch()), store],
               [_header(path, menu_path), grid, _notice(), lets_go])
