"""The first-person weapons, as glTF binaries in assets/models/: the player's two forearms and
each gun in three parts (vm_<gun>.glb the frame, vm_<gun>_action.glb what moves when it fires:
slide, bolt, hammer or pump; vm_<gun>_mag.glb what a reload takes out: magazine, cylinder or
shell), and the hand grenade.

Every gun sits with the right hand's grip at the origin, the bore along +z; the frame's sight
line is SIGHT metres above the grip (the level generator aims by it). Each arm has its hand at
the origin, holding along +z, the forearm reaching back and down out of view. The view model
component moves the parts; nothing here is animated.

    blender -b --python tools/art/make_viewmodels.py -- [OUT_DIR]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import worldkit
from worldkit import Model, export_all

# The gun finishes, registered beside the world's swatches.
worldkit.SWATCHES.update({
    "gunmetal": lambda s, k: worldkit.plain(s, k, "#4c5056", 0.12),
    "blued": lambda s, k: worldkit.plain(s, k, "#3c4450", 0.1),
    "polymer": lambda s, k: worldkit.plain(s, k, "#35373a", 0.08),
    "tan": lambda s, k: worldkit.plain(s, k, "#8a7a5a", 0.1),
    "walnut": lambda s, k: worldkit.planks(s, k, base="#6a3e22", boards=1, gap="#4a2a16"),
    "sleeve": lambda s, k: worldkit.cloth(s, k, base="#58603f", seams=1),
    "glove": lambda s, k: worldkit.plain(s, k, "#2e2a26", 0.15),
    "skin": lambda s, k: worldkit.plain(s, k, "#b98a68", 0.08),
    "brass": lambda s, k: worldkit.plain(s, k, "#b8902e", 0.1),
    "shell_red": lambda s, k: worldkit.plain(s, k, "#9a2418", 0.1),
    "lens": lambda s, k: worldkit.plain(s, k, "#24465a", 0.2),
    "olive": lambda s, k: worldkit.plain(s, k, "#4c5434", 0.12),
})

SIGHT = {
    "pistol": 0.085, "revolver": 0.09, "carbine": 0.085, "shotgun": 0.08, "mp5": 0.1,
    "ak47": 0.085, "m4": 0.12, "sniper": 0.115,
}


def arm(side):
    """A forearm in a rolled sleeve ending in a gloved hand closed round a grip at the origin;
    `side` +1 the right arm (its elbow out to the right), -1 the left."""
    m = Model("vm_arm_" + ("right" if side > 0 else "left"))
    s = side
    # The hand: palm round the grip, the fingers wrapped in front of it, the thumb on top.
    m.obox("palm", (0.018 * s, -0.005, -0.012), (0.03, 0.085, 0.05), "glove", turn=(-12, 0, 0))
    m.obox("fingers", (-0.004 * s, -0.008, 0.018), (0.05, 0.075, 0.022), "glove",
           turn=(-12, 0, 0))
    m.obox("thumb", (-0.012 * s, 0.034, -0.004), (0.016, 0.016, 0.05), "glove",
           turn=(0, 10 * s, 0))
    m.obox("wrist", (0.03 * s, -0.03, -0.07), (0.05, 0.055, 0.07), "skin", turn=(18, 12 * s, 0))
    # The forearm back and down toward an elbow out of view.
    m.obox("forearm", (0.06 * s, -0.085, -0.2), (0.075, 0.08, 0.22), "sleeve",
           turn=(18, 14 * s, 0))
    m.obox("cuff", (0.045 * s, -0.06, -0.115), (0.085, 0.088, 0.035), "sleeve",
           turn=(18, 14 * s, 0))
    return m


def grip(m, swatch="polymer", depth=0.036, height=0.1, lean=-16, z=-0.01):
    m.obox("grip", (0.0, -0.035, z), (0.026, height, depth), swatch, turn=(lean, 0, 0))


def guard(m, z0=0.0, z1=0.05):
    m.box("guard", (-0.004, -0.02, z0), (0.004, -0.014, z1), "gunmetal")
    m.box("trigger", (-0.003, -0.014, z0 + 0.012), (0.003, 0.005, z0 + 0.018), "gunmetal")


def pistol():
    frame = Model("vm_pistol")
    frame.box("frame", (-0.013, 0.005, -0.035), (0.013, 0.04, 0.12), "polymer")
    grip(frame)
    guard(frame, 0.005, 0.05)
    frame.box("barrel", (-0.007, 0.04, 0.12), (0.007, 0.055, 0.135), "blued")
    action = Model("vm_pistol_action")
    action.box("slide", (-0.014, 0.04, -0.045), (0.014, 0.075, 0.132), "gunmetal")
    action.box("sight", (-0.002, 0.075, 0.12), (0.002, 0.085, 0.128), "gunmetal")
    action.box("notch", (-0.008, 0.075, -0.042), (-0.002, 0.085, -0.035), "gunmetal")
    action.box("notch", (0.002, 0.075, -0.042), (0.008, 0.085, -0.035), "gunmetal")
    mag = Model("vm_pistol_mag")
    mag.obox("mag", (0.0, -0.045, -0.014), (0.02, 0.1, 0.03), "blued", turn=(-16, 0, 0))
    mag.obox("base", (0.0, -0.095, -0.028), (0.026, 0.01, 0.04), "polymer", turn=(-16, 0, 0))
    return [frame, action, mag]


def revolver():
    frame = Model("vm_revolver")
    frame.box("frame", (-0.012, 0.015, -0.03), (0.012, 0.07, 0.05), "blued")
    frame.cylinder("barrel", (0, 0.062, 0.05), 0.011, 0.15, "blued", axis="z", segments=10)
    frame.box("rib", (-0.004, 0.07, 0.05), (0.004, 0.08, 0.2), "blued")
    frame.box("sight", (-0.002, 0.08, 0.19), (0.002, 0.09, 0.2), "blued")
    frame.box("rod", (-0.004, 0.04, 0.05), (0.004, 0.048, 0.12), "blued")
    grip(frame, "walnut", depth=0.04, height=0.105, lean=-22, z=-0.02)
    guard(frame, 0.0, 0.045)
    action = Model("vm_revolver_action")
    action.obox("hammer", (0.0, 0.078, -0.032), (0.008, 0.03, 0.014), "blued", turn=(-25, 0, 0))
    mag = Model("vm_revolver_mag")
    mag.cylinder("cylinder", (0, 0.045, 0.005), 0.022, 0.042, "gunmetal", axis="z", segments=6)
    return [frame, action, mag]


def rifle_stock(m, swatch, z, drop=0.03, length=0.3, height=0.07):
    m.obox("stock", (0.0, 0.01 - drop, z - length / 2), (0.03, height, length), swatch,
           turn=(-6, 0, 0))
    m.box("butt", (-0.016, -0.045 - drop, z - length - 0.01), (0.016, 0.05 - drop, z - length),
          "polymer")


def carbine():
    frame = Model("vm_carbine")
    frame.box("receiver", (-0.015, 0.03, -0.04), (0.015, 0.07, 0.12), "blued")
    frame.box("stock_fore", (-0.02, 0.005, 0.05), (0.02, 0.055, 0.4), "walnut")
    frame.cylinder("barrel", (0, 0.06, 0.12), 0.008, 0.36, "blued", axis="z", segments=8)
    frame.box("sight", (-0.002, 0.068, 0.46), (0.002, 0.085, 0.47), "blued")
    frame.box("rear_sight", (-0.006, 0.07, -0.03), (0.006, 0.085, -0.02), "blued")
    frame.box("wrist", (-0.015, -0.01, -0.12), (0.015, 0.04, -0.03), "walnut")
    rifle_stock(frame, "walnut", -0.1, drop=0.02, length=0.25)
    guard(frame, -0.01, 0.04)
    action = Model("vm_carbine_action")
    action.box("bolt", (0.015, 0.05, 0.02), (0.035, 0.062, 0.035), "gunmetal")
    mag = Model("vm_carbine_mag")
    mag.box("mag", (-0.012, -0.035, 0.05), (0.012, 0.03, 0.09), "blued")
    return [frame, action, mag]


def shotgun():
    frame = Model("vm_shotgun")
    frame.box("receiver", (-0.018, 0.02, -0.04), (0.018, 0.075, 0.14), "blued")
    frame.cylinder("barrel", (0, 0.062, 0.14), 0.011, 0.46, "blued", axis="z", segments=10)
    frame.cylinder("tube", (0, 0.035, 0.14), 0.01, 0.4, "blued", axis="z", segments=8)
    frame.box("bead", (-0.003, 0.073, 0.585), (0.003, 0.08, 0.595), "brass")
    frame.box("wrist", (-0.016, -0.005, -0.13), (0.016, 0.05, -0.035), "walnut")
    rifle_stock(frame, "walnut", -0.12, drop=0.035, length=0.28, height=0.08)
    guard(frame, -0.005, 0.045)
    action = Model("vm_shotgun_action")
    action.box("pump", (-0.024, 0.015, 0.2), (0.024, 0.055, 0.36), "walnut")
    mag = Model("vm_shotgun_mag")
    mag.cylinder("shell", (0, -0.012, 0.1), 0.0095, 0.05, "shell_red", axis="z", segments=8)
    mag.cylinder("head", (0, -0.012, 0.09), 0.01, 0.012, "brass", axis="z", segments=8)
    return [frame, action, mag]


def mp5():
    frame = Model("vm_mp5")
    frame.box("receiver", (-0.018, 0.03, -0.06), (0.018, 0.08, 0.2), "gunmetal")
    frame.box("handguard", (-0.022, 0.01, 0.12), (0.022, 0.06, 0.26), "polymer")
    frame.cylinder("barrel", (0, 0.055, 0.26), 0.009, 0.06, "blued", axis="z", segments=8)
    frame.cylinder("hood", (0, 0.095, 0.22), 0.012, 0.02, "gunmetal", axis="z", segments=8)
    frame.box("post", (-0.003, 0.08, 0.225), (0.003, 0.1, 0.235), "gunmetal")
    frame.cylinder("drum", (0, 0.1, -0.04), 0.011, 0.02, "gunmetal", axis="z", segments=8)
    frame.box("stock_rail", (-0.01, 0.04, -0.26), (0.01, 0.055, -0.06), "gunmetal")
    frame.box("butt", (-0.02, -0.02, -0.28), (0.02, 0.07, -0.26), "polymer")
    grip(frame, depth=0.04)
    guard(frame, 0.0, 0.05)
    action = Model("vm_mp5_action")
    action.box("cocking", (-0.035, 0.068, 0.17), (-0.018, 0.076, 0.18), "gunmetal")
    mag = Model("vm_mp5_mag")
    for i in range(4):
        mag.obox("mag", (0.0, -0.005 - i * 0.03, 0.085 + i * 0.007), (0.018, 0.034, 0.034),
                 "blued", turn=(-12 - 4 * i, 0, 0))
    return [frame, action, mag]


def ak47():
    frame = Model("vm_ak47")
    frame.box("receiver", (-0.02, 0.02, -0.06), (0.02, 0.075, 0.2), "blued")
    frame.box("cover", (-0.018, 0.075, -0.06), (0.018, 0.085, 0.15), "blued")
    frame.box("handguard", (-0.024, 0.02, 0.2), (0.024, 0.068, 0.38), "walnut")
    frame.cylinder("gas", (0, 0.078, 0.2), 0.009, 0.2, "walnut", axis="z", segments=8)
    frame.cylinder("barrel", (0, 0.055, 0.38), 0.008, 0.2, "blued", axis="z", segments=8)
    frame.box("front_sight", (-0.004, 0.06, 0.54), (0.004, 0.085, 0.555), "blued")
    frame.box("rear_sight", (-0.008, 0.085, 0.13), (0.008, 0.09, 0.15), "blued")
    grip(frame, "walnut", depth=0.038)
    guard(frame, 0.0, 0.05)
    rifle_stock(frame, "walnut", -0.06, drop=0.04, length=0.3, height=0.075)
    action = Model("vm_ak47_action")
    action.box("handle", (0.02, 0.05, 0.1), (0.045, 0.062, 0.115), "gunmetal")
    mag = Model("vm_ak47_mag")
    for i in range(5):
        mag.obox("mag", (0.0, -0.0 - i * 0.03, 0.095 + i * 0.012), (0.02, 0.034, 0.04),
                 "blued", turn=(-14 - 6 * i, 0, 0))
    return [frame, action, mag]


def m4():
    frame = Model("vm_m4")
    frame.box("lower", (-0.018, 0.01, -0.06), (0.018, 0.05, 0.12), "gunmetal")
    frame.box("upper", (-0.018, 0.05, -0.07), (0.018, 0.085, 0.16), "gunmetal")
    frame.box("rail", (-0.012, 0.085, -0.06), (0.012, 0.095, 0.15), "polymer")
    frame.box("rear_sight", (-0.01, 0.095, -0.05), (0.01, 0.12, -0.035), "polymer")
    frame.cylinder("handguard", (0, 0.065, 0.16), 0.025, 0.2, "polymer", axis="z", segments=8)
    frame.cylinder("barrel", (0, 0.065, 0.36), 0.008, 0.12, "blued", axis="z", segments=8)
    frame.box("front_sight", (-0.004, 0.065, 0.38), (0.004, 0.12, 0.395), "gunmetal")
    frame.box("buffer", (-0.014, 0.045, -0.26), (0.014, 0.075, -0.06), "polymer")
    frame.box("butt", (-0.02, -0.01, -0.3), (0.02, 0.085, -0.24), "polymer")
    grip(frame, depth=0.036)
    guard(frame, 0.0, 0.05)
    action = Model("vm_m4_action")
    action.box("charging", (-0.02, 0.08, -0.085), (0.02, 0.09, -0.068), "gunmetal")
    mag = Model("vm_m4_mag")
    mag.obox("mag", (0.0, -0.035, 0.085), (0.022, 0.1, 0.05), "gunmetal", turn=(-8, 0, 0))
    return [frame, action, mag]


def sniper():
    frame = Model("vm_sniper")
    frame.box("receiver", (-0.017, 0.02, -0.06), (0.017, 0.06, 0.16), "blued")
    frame.box("stock_fore", (-0.024, -0.005, 0.02), (0.024, 0.045, 0.42), "olive")
    frame.cylinder("barrel", (0, 0.045, 0.16), 0.01, 0.56, "blued", axis="z", segments=10)
    frame.box("wrist", (-0.016, -0.01, -0.14), (0.016, 0.04, -0.04), "olive")
    rifle_stock(frame, "olive", -0.13, drop=0.03, length=0.3, height=0.085)
    frame.box("cheek", (-0.016, 0.055, -0.34), (0.016, 0.075, -0.16), "olive")
    guard(frame, -0.01, 0.04)
    # The scope: tube, bells and turrets, on two rings.
    frame.cylinder("tube", (0, 0.115, -0.06), 0.013, 0.22, "blued", axis="z", segments=12)
    frame.cylinder("objective", (0, 0.115, 0.1), 0.013, 0.07, "blued", axis="z", segments=12,
                   top_radius=0.022)
    frame.cylinder("eyepiece", (0, 0.115, -0.1), 0.018, 0.04, "blued", axis="z", segments=12,
                   top_radius=0.014)
    frame.cylinder("lens", (0, 0.115, 0.1695), 0.02, 0.001, "lens", axis="z", segments=12)
    frame.cylinder("turret", (0, 0.128, 0.02), 0.008, 0.016, "blued", segments=8)
    frame.cylinder("turret", (0.013, 0.115, 0.02), 0.008, 0.016, "blued", axis="x", segments=8)
    for z in (-0.03, 0.07):
        frame.box("ring", (-0.008, 0.06, z), (0.008, 0.105, z + 0.015), "gunmetal")
    action = Model("vm_sniper_action")
    action.box("bolt", (0.0, 0.05, -0.05), (0.045, 0.06, -0.038), "gunmetal")
    action.cylinder("knob", (0.045, 0.055, -0.044), 0.009, 0.012, "gunmetal", axis="x",
                    segments=8)
    mag = Model("vm_sniper_mag")
    mag.box("mag", (-0.014, -0.03, 0.0), (0.014, 0.02, 0.07), "gunmetal")
    return [frame, action, mag]


def grenade():
    m = Model("vm_grenade")
    m.blob("body", (0, 0.0, 0.005), (0.03, 0.038, 0.03), "olive", seed=5, rough=0.04, detail=2)
    m.cylinder("fuze", (0, 0.03, 0.005), 0.011, 0.02, "gunmetal", segments=8)
    m.obox("lever", (0.0, 0.02, -0.022), (0.012, 0.05, 0.004), "gunmetal", turn=(-10, 0, 0))
    m.cylinder("ring", (0.014, 0.048, 0.005), 0.009, 0.002, "steel", axis="x", segments=10)
    return m


def models():
    out = [arm(1), arm(-1), grenade()]
    for make in (pistol, revolver, carbine, shotgun, mp5, ak47, m4, sniper):
        out += make()
    return out


if __name__ == "__main__":
    export_all(models())
