"""The ten levels of the campaign as the level generator (tools/make-level.py) places them: each
one's ground and buildings, start pose, atmosphere, terrorists with their routes and rules, and
the pickups lying about. A level's difficulty lives here, not in the code that builds the
scene."""
import math

from level_place import Place


def quarry():
    p = Place(0, "Quarry")
    p.air("#7a7468", "#e3d2b0", 50, 230)
    p.ground(130, "#b9a27a", relief=1.2, hills=16, biome=(0.15, 0.7, 1.0, 0.35))
    p.perimeter(58, 14, "#8c8378", thickness=6, skin="rock")
    # Terraced faces cut into the north and east walls.
    for i, (x, z, w, d, h) in enumerate([(-30, 48, 50, 10, 7), (25, 50, 60, 8, 4),
                                         (48, 10, 10, 60, 5), (-50, -20, 8, 40, 3)]):
        p.solid(f"Terrace{i}", [x, h / 2, z], [w, h, d], "#9d9284", skin="rock")
    for i, (x, z, s, yaw, c) in enumerate([(-14, 2, 5, 20, "#9a948a"), (14, -4, 6, -15, "#857f74"),
                                           (-4, 24, 7, 35, "#a39b8e"), (20, 22, 4, 10, "#7d776d"),
                                           (-24, -18, 4, -30, "#8f897e"), (26, -24, 3, 45, "#9a948a")]):
        p.prop(f"RockPile{i}", ("rock_round.glb", "rock_tall.glb")[i % 2], x, z, yaw=yaw,
               fit=(s, s * 0.7, s * 0.8), color=c)
        p.prop(f"Gravel{i}", "rock_flat.glb", x + s * 0.5, z - s * 0.4, yaw=yaw + 40,
               fit=(s * 0.8, s * 0.3, s * 0.8), color="#d8c8a8")
    # The excavator and the conveyor that fed the crusher.
    p.prop("Excavator", "excavator.glb", 29.5, 6, yaw=90)
    p.solid("Conveyor", [-30, 3, 20], [22, 0.6, 1.6], "#8a8a86", yaw=-25, skin="metal")
    for i, along in enumerate((-8, 0, 8)):
        # Legs under the belt: a turn by yaw takes the belt's length (x) towards -z.
        a = math.radians(-25)
        p.solid(f"ConveyorLeg{i}", [-30 + along * math.cos(a), 1.35, 20 - along * math.sin(a)],
                [0.4, 2.7, 0.4], "#5a5a56", skin="metal")
    p.solid("Crusher", [-40, 3, 26], [6, 6, 6], "#9b8d7d", skin="industrial")
    p.solid("Hut", [-30, 1.5, -38], [6, 3, 4], "#b8bfa6", skin="planks")
    p.solid("HutRoof", [-30, 3.15, -38], [6.6, 0.3, 4.6], "#8a8070", skin="metal")
    for i, (x, z) in enumerate([(-8, -30), (-6.8, -30.6), (6, -28)]):
        p.barrel(f"Drum{i}", x, z, color="#6a7d3a")
    p.crate("Crate0", 8, -30, 1.2)
    p.barrel("Barrel0", -9.5, 9, color="#b03a2a", explosive=True)
    p.start_at(0, 0, -44, (0, 0))
    # The first lesson: a guard out in the open straight ahead, looking the other way.
    p.rules(sight=(5, 3, 12), FireRate=1.2, ShootTime=2.0)
    p.terrorist(0, -22, face=(10, -22), route=[(0, -22), (-14, -34)])
    # Then two among the rock piles, each with a spot behind a pile to fall back to.
    p.terrorist(-11, 6, route=[(-11, 6), (-4, 28.5)])
    p.terrorist(12, 16, route=[(12, 16), (24, 30)], shirt="#5a4a3a")
    p.pickup("ammo", 8, -28.5)
    p.pickup("health", -6, -28.6)
    p.pickup("health", 24, -20)
    p.pickup("ammo", -26, -16)
    return p


def farm():
    p = Place(1, "Hollis Farm")
    p.air("#6e7a6a", "#d8e2cf", 60, 240)
    p.ground(140, "#6f9a45", relief=1.8, hills=14, biome=(1.0, 0.35, 0.1, 0.05))
    p.perimeter(62, 1.3, "#b0906a", thickness=0.3, skin="planks")
    p.solid("Yard", [0, 0.02, 4], [40, 0.04, 34], "#d8c8a8", skin="paving")
    p.building("Farmhouse", -16, 14, 12, 9, 5.5, "#f0e8d8", "#b05a40", pitched=True)
    p.solid("Porch", [-16, 0.2, 8.5], [8, 0.4, 2.4], "#c8a880", skin="planks")
    p.building("Barn", 18, 18, 12, 16, 7, "#c0503a", "#7a5a50", pitched=True, skin="planks",
               roof_skin="metal")
    p.decor("BarnDoor", [18, 2.2, 9.95], [5, 4.2, 0.1], "#ece4d4", skin="planks")
    p.prop("Silo", "silo.glb", 28, 30, color="#c9ced0")
    # The fence across the farm, open at the gate in the middle.
    for i, x in enumerate([-42, -38, -34, -30, -26, -22, -18, -14, -10, -6, 6, 10, 14, 18, 22,
                           26, 30, 34, 38, 42]):
        p.prop(f"Fence{i}", "fence_wood.glb", x, -20)
    for i, (x, z) in enumerate([(6, -6), (8, -4.5), (-4, 30), (-2.4, 31.2), (30, -8)]):
        p.prop(f"HayBale{i}", "haybale.glb", x, z)
    p.prop("Tractor", "tractor.glb", 4, -9.8, yaw=180)
    for i, (x, z) in enumerate([(-45, 30), (-38, 40), (40, 42), (-50, -40), (45, -35), (-30, -50)]):
        p.tree(f"Tree{i}", x, z, 7 + (i % 3))
    # A copse beyond the fence at the back, and a few trees along it.
    for i, (x, z) in enumerate([(-56, 52), (-48, 56), (-20, 57), (10, 56), (50, 55), (57, 30),
                                (-57, -10), (57, -20)]):
        p.tree(f"Edge{i}", x, z, 8 + (i % 2), crown="#3f6a34" if i % 3 == 0 else "#4f7a3a")
    p.barrel("Barrel0", -8.8, 8.4, color="#b03a2a", explosive=True)
    p.start_at(2, 0, -48, (2, 0))
    p.rules(sight=(6, 3, 16), FireRate=0.9, ShootTime=2.5)
    # On the porch, falling back round the farmhouse corners.
    p.terrorist(-16, 7, route=[(-16, 6), (-32, 18), (0, 18)])
    # Walking the yard between the tractor and the hay bales.
    p.terrorist(-4, -6, start="WALKER", alert="FOLLOWER",
                route=[(-6, -8), (14, -8), (4, 6)], StayTime=3)
    # In the barn door, then behind the bales.
    p.terrorist(18, 8.5, route=[(18, 8.5), (4, -4), (30, -12)], shirt="#5a4a3a")
    # The last one waits behind the farmhouse and comes looking once alerted.
    p.terrorist(-3, 24, alert="FOLLOWER", face=(-3, 0))
    p.pickup("Revolver", 18, 20)
    p.pickup("health", 3, -13)
    p.pickup("ammo", -24, 8)
    p.pickup("ammo", 30, -10)
    return p


def water_tower():
    p = Place(2, "Water Tower")
    p.air("#7a7660", "#e6d9b8", 70, 260)
    p.ground(200, "#9aa260", relief=1.0, hills=18, biome=(0.8, 0.8, 0.15, 0.1))
    p.perimeter(95, 6, "#a89e82", thickness=4, skin="rock")
    # The tower: four legs, the tank and the walkway in front of it at the top, where the rifle
    # waits; the rail in front is pipes, and shots from the ridge come through between them.
    top = 14.0
    p.prop("WaterTower", "water_tower.glb", 0, -60, color="#b8c8d0")
    # The ridge road across the valley and its lookouts, just inside the reach of their rifles
    # from the tower.
    r = 30.0
    p.solid("Ridge", [0, 2, r], [160, 4, 16], "#a89a7a", skin="rock")
    p.solid("RidgeRoad", [0, 4.05, r], [160, 0.1, 6], "#9a9894", skin="asphalt")
    p.solid("RidgeBack", [0, 5, r + 12], [160, 10, 8], "#9d8d72", skin="rock")
    for i, x in enumerate([-50, -20, 25, 55]):
        p.barrier(f"RoadBlock{i}", x + 4, r - 3, 2.6, height=1.0, depth=0.8, y=4.1)
    p.solid("Shack", [-8, 5.5, r + 5], [5, 3, 4], "#b89a7a", skin="planks")
    p.solid("ShackRoof", [-8, 7.15, r + 5], [5.6, 0.3, 4.6], "#8a8070", skin="metal")
    p.prop("Truck", "truck_cargo.glb", 12, r + 1, y=4.1, scale=0.85)
    for i, (x, z) in enumerate([(-40, -20), (-25, 0), (30, -10), (50, 10), (-60, 15), (60, -40)]):
        p.tree(f"Tree{i}", x, z, 6 + (i % 4))
    for i, (x, z, s) in enumerate([(-15, -10, 3), (18, 5, 2.5), (40, -30, 4)]):
        p.prop(f"Boulder{i}", ("rock_round.glb", "rock_flat.glb", "rock_tall.glb")[i], x, z,
               yaw=25 * i, fit=(s, s * 0.6, s))
    p.start_at(0, top, -58, (0, r))
    p.rules(sight=(6, 3, 16), FireRate=0.7, ShootTime=3)
    road = 4.1
    # Two walk the road; two stand at the shack and the truck. Alerted, each runs between the
    # road blocks, in the open on the way.
    p.terrorist(-44, r, y=road, start="WALKER", route=[(-44, r), (-20, r)], StayTime=4,
                shirt="#5a4a3a")
    p.terrorist(-8, r + 1, y=road, route=[(-8, r + 1), (-28, r - 1.8), (8, r - 1)],
                shirt="#5a4a3a")
    p.terrorist(9, r - 1.5, y=road, route=[(9, r - 1.5), (32, r - 1.8)], shirt="#6b4a3a")
    p.terrorist(46, r, y=road, start="WALKER", route=[(46, r), (22, r)], StayTime=4,
                shirt="#5a4a3a")
    return p


def fuel_depot():
    p = Place(3, "Fuel Depot")
    p.air("#6f6a66", "#d9cdb8", 50, 220)
    p.ground(140, "#b8a57e", relief=1.0, hills=12, biome=(0.3, 1.0, 0.6, 0.1))
    p.solid("Forecourt", [0, 0.03, 0], [70, 0.06, 60], "#b0b0b4", skin="asphalt")
    p.perimeter(60, 2.5, "#c8c8c2", thickness=0.4, skin="concrete")
    p.building("Shop", -20, 22, 16, 10, 4.5, "#f0eee8", "#c0392b", skin="industrial")
    p.decor("ShopStripe", [-20, 3.4, 16.9], [16, 0.7, 0.1], "#c0392b")
    for i, (x, z) in enumerate([(-6, 0), (6, 0), (-6, 8), (6, 8)]):
        p.solid(f"CanopyPillar{i}", [x, 2.6, z], [0.5, 5.2, 0.5], "#e0e0e0", skin="concrete")
    p.solid("Canopy", [0, 5.45, 4], [18, 0.5, 14], "#f4f4f4", skin="metal")
    p.decor("CanopyBand", [0, 5.45, -3.05], [18.02, 0.6, 0.1], "#c0392b")
    for i, x in enumerate([-3, 3]):
        for j, z in enumerate([1, 7]):
            p.prop(f"Pump{i}{j}", "fuel_pump.glb", x, z)
    for i, (x, z) in enumerate([(22, -6), (26, 14)]):
        # Nose towards +x, the cab where it stood.
        p.prop(f"Tanker{i}", "tanker.glb", x + 1.5, z, yaw=90)
    for i, (x, z) in enumerate([(-30, -20), (-22, -26)]):
        p.prop(f"StorageTank{i}", "storage_tank.glb", x, z, color="#f0ede2")
    for i, (x, z) in enumerate([(14, -14), (14.8, -13.3), (-12, -8), (30, 26)]):
        p.barrel(f"FuelDrum{i}", x, z, color="#b03a2a", explosive=True)
    p.crate("Crate0", -10, 14, 1.2)
    p.crate("Crate1", -8.6, 14.3, 1.0, yaw=20)
    p.start_at(0, 0, -46, (0, 5))
    p.rules(sight=(6, 3, 18), FireRate=0.8, ShootTime=2.5)
    # Among the pumps, then out past the canopy's far side.
    p.terrorist(-4, 4, route=[(-6, 4), (16, 10)])
    # Walking past the drums: a shot at them takes him with them.
    p.terrorist(8, -4, start="WALKER", alert="FOLLOWER",
                route=[(6, -2), (20, -12), (0, -16)], StayTime=3)
    # The shop front, behind its crates.
    p.terrorist(-20, 15.5, route=[(-28, 14), (-4, 16)])
    # Between the tankers.
    p.terrorist(19, 3, route=[(24, 18), (16, -2)], shirt="#3a4d6b")
    # Round the storage tanks.
    p.terrorist(-12, -14, start="WALKER", alert="WAYPOINTS",
                route=[(-12, -14), (-30, -10), (-26, -32)], StayTime=4)
    # Under the canopy's far side; comes for the player.
    p.terrorist(-1, 17, alert="FOLLOWER")
    p.pickup("MP5", -20, 28.5)
    p.pickup("health", -26, -31)
    p.pickup("ammo", -10, 12.6)
    p.pickup("ammo", 30, 2)
    return p


def market():
    p = Place(4, "Market Square")
    p.air("#76706a", "#e0d4c0", 45, 200)
    p.ground(140, "#a89a86", relief=0.8, hills=14, biome=(0.45, 1.0, 0.5, 0.1))
    p.solid("Square", [0, 0.03, 0], [44, 0.06, 44], "#e0d6c4", skin="paving")
    facades = ["#d9b38c", "#c97b5a", "#e0d6a8", "#8fa8b8", "#b8c9a0", "#d8a0a0"]
    roofs = ["#7a3a2a", "#5a4a3a", "#8a4a30"]
    n = 0
    for side, (dx, dz) in enumerate([(0, 1), (0, -1), (1, 0), (-1, 0)]):
        for k, off in enumerate([-18, -6, 6, 18]):
            if side == 1 and off in (-6, 6):
                continue  # the street the player comes in by
            x = dx * 30 + (off if dz else 0)
            z = dz * 30 + (off if dx else 0)
            h = 6 + (n % 3) * 1.5
            w, d = (11, 9) if dz else (9, 11)
            p.building(f"House{n}", x, z, w, d, h, facades[n % len(facades)],
                       roofs[n % len(roofs)], pitched=True, skin="plaster")
            n += 1
    p.perimeter(64, 8, "#a89e90", thickness=4, skin="brick")
    p.prop("Fountain", "fountain.glb", 0, 0)
    for i, (x, z, c) in enumerate([(-12, 8, "#c0392b"), (-12, -6, "#2e86c1"), (12, 8, "#f1c40f"),
                                   (12, -6, "#27ae60"), (0, 14, "#8e44ad")]):
        p.prop(f"Stall{i}", "stall.glb", x, z)
        p.solid(f"StallAwning{i}", [x, 2.4, z], [3.4, 0.15, 2.6], c, skin="planks")
    p.crate("Crate0", -15, 12, 1.0)
    p.crate("Crate1", 16, -10, 1.2, yaw=15)
    p.prop("Cart", "cart.glb", 6, -12)
    p.barrel("Barrel0", 13.6, -11, color="#b03a2a", explosive=True)
    p.barrel("Barrel1", -16.5, 10.6, color="#b03a2a", explosive=True)
    p.start_at(0, 0, -50, (0, 0))
    p.rules(sight=(7, 3, 18), FireRate=0.7, ShootTime=2.5)
    # Two patrols round the square, one each way, and one across it.
    p.terrorist(-18, 18, start="WALKER", alert="FOLLOWER",
                route=[(-18, 18), (18, 18), (18, -18), (-18, -18)], StayTime=2)
    p.terrorist(18, -18, start="WALKER", alert="FOLLOWER",
                route=[(18, -18), (-18, -18), (-18, 18), (18, 18)], StayTime=2,
                shirt="#6b4a3a")
    p.terrorist(-20, 2, start="WALKER", alert="WAYPOINTS",
                route=[(-20, 2), (20, 2), (0, 16)], StayTime=3, shirt="#3a4d6b")
    # The stalls and the fountain.
    p.terrorist(-4, 4, route=[(0, 18), (-4, -6)], face=(0, -20))
    p.terrorist(-15, 14, alert="FOLLOWER", shirt="#3a4d6b")
    # At the mouth of the street, behind the cart and the crate.
    p.terrorist(5, -22, route=[(5, -24), (6, -2), (24, -12)], face=(5, -40),
                shirt="#6b4a3a")
    p.terrorist(20, 8, route=[(22, 8), (2, 14), (20, -14)])
    p.pickup("Shotgun", 12, -7.8)
    p.pickup("health", 4, -1)
    p.pickup("health", -20, -20)
    p.pickup("ammo", -15, 13.6)
    p.pickup("ammo", 9, -30)
    return p


def church_tower():
    p = Place(5, "Church Tower")
    p.air("#6e6a72", "#d8cfd8", 70, 260)
    p.ground(200, "#8a9a6a", relief=1.0, hills=16, biome=(1.0, 0.45, 0.2, 0.1))
    p.perimeter(95, 6, "#9a9488", thickness=4, skin="brick")
    p.solid("Street", [0, 0.03, 10], [12, 0.06, 150], "#a8a49e", skin="asphalt")
    # The church: the nave and the tower, with the belfry floor and its parapet.
    belfry = 18.0
    p.building("Nave", 0, -68, 10, 20, 9, "#e8e0d0", "#7a7a80", pitched=True, skin="brick",
               roof_skin="tiles")
    p.solid("Tower", [0, belfry / 2, -56], [5, belfry, 5], "#e0d8c8", skin="brick")
    # An open arch toward the street: the rifle shows there, and so does the shooter.
    p.prop("Belfry", "belfry.glb", 0, -56, y=belfry, color="#e8e0d0")
    # The convoy road between flat-roofed houses, with the shooters on their roofs.
    houses = [(-16, 0, 10, 10, 7), (16, 5, 10, 12, 8), (-18, 22, 12, 10, 6),
              (18, 28, 10, 10, 9), (-14, 45, 10, 12, 7), (15, 50, 12, 10, 6),
              (-30, 10, 8, 8, 5), (32, 15, 8, 8, 5)]
    colours = ["#d9c8a8", "#c4a484", "#e0d8c0", "#b8a890"]
    for i, (x, z, w, d, h) in enumerate(houses):
        p.building(f"House{i}", x, z, w, d, h, colours[i % 4], "#a8a090")
        p.solid(f"House{i}Parapet", [x, h + 0.6, z - d / 2 + 0.1], [w, 0.6, 0.2], "#c8baa0")
    for i in range(3):
        p.prop(f"ConvoyTruck{i}", "truck_cargo.glb", 1.5, 5 + 9 * i, yaw=180)
    p.start_at(0, belfry, -55, (0, 30))
    p.rules(sight=(6, 3, 16), FireRate=0.7, ShootTime=3)
    # Each shooter keeps to its own roof behind the parapet, running along it when alerted.
    for i, (x, z, w, d, h) in enumerate([houses[0], houses[1], houses[2], houses[3],
                                         houses[4]]):
        front = z - d / 2 + 1.2
        side = w / 2 - 1.0
        # Some watch the street, some the church; two have seen the rifle's glint already and
        # open fire from the start.
        face = (x, -60) if i % 2 == 0 else (0, z)
        p.terrorist(x, front, y=h + 0.3, route=[(x - side, front), (x + side, front)],
                    face=face, calls_help=i in (1, 3), shirt="#5a4a3a")
    return p


def radio_station():
    p = Place(6, "Radio Station")
    p.air("#6a7068", "#d2dcd0", 50, 220)
    p.ground(150, "#7f9460", relief=1.6, hills=16, biome=(1.0, 0.5, 0.25, 0.1))
    p.perimeter(64, 3, "#b0b4ae", thickness=0.4, skin="concrete")
    p.solid("Compound", [0, 0.03, 8], [60, 0.06, 50], "#c8c6c0", skin="concrete")
    p.building("Station", 0, 22, 18, 10, 7, "#d7d2c6", "#8a8a86", skin="industrial")
    p.building("Annex", -20, 16, 8, 8, 4, "#c8c3b8", "#7a7a76", skin="industrial")
    p.solid("Mast", [16, 20, 26], [0.7, 40, 0.7], "#c0392b", skin="metal")
    for i in range(5):
        p.decor(f"MastBand{i}", [16, 4 + i * 8, 26], [0.75, 1.2, 0.75], "#f0f0f0")
    p.decor("MastLight", [16, 40.4, 26], [0.8, 0.8, 0.8], "#ff3020", mesh="sphere", emissive=1)
    for i, (x, z, yaw) in enumerate([(-10, 30, 20), (8, 32, -30)]):
        # On the station's roof (7 m), looking up at the sky.
        p.prop(f"Dish{i}", "dish.glb", x, z, y=7.0, yaw=yaw + 180)
    p.prop("Generator", "electrical_box.glb", 22, 6, fit=(4, 2, 2.5))
    p.solid("GateHouse", [-5.5, 1.5, -16], [3, 3, 3], "#c8c3b8", skin="plaster")
    p.solid("GateHouseRoof", [-5.5, 3.15, -16], [3.6, 0.3, 3.6], "#7a7a76", skin="metal")
    p.solid("GateBar", [0, 1, -16], [8, 0.2, 0.2], "#f0c020", skin="metal")
    for i, (x, z, w) in enumerate([(-14, -4, 6), (12, -6, 5), (-4, 6, 4), (20, 14, 4),
                                   (-22, 4, 5)]):
        p.sandbags(f"Sandbags{i}", x, z, w)
    p.crate("Crate0", 6, 12, 1.2)
    p.crate("Crate1", 7.3, 12.2, 1.0, yaw=30)
    for i, (x, z) in enumerate([(-40, -30), (40, -35), (-45, 40), (45, 45)]):
        p.tree(f"Tree{i}", x, z, 8, crown="#3f6a34")
    p.barrel("Barrel0", 24.6, 3.6, color="#b03a2a", explosive=True)
    p.barrel("Barrel1", -17.2, -3.4, color="#b03a2a", explosive=True)
    p.start_at(0, 0, -44, (0, 10))
    # The station's models give more cover than its bare boxes did: its men fire faster to
    # keep the level as hard as it was.
    p.rules(sight=(7, 3, 18), FireRate=0.45, ShootTime=2.5)
    blue = "#3a4d6b"
    # The commander at the station door, tougher than his men, and the two he has already
    # called: they come running from behind the buildings.
    p.terrorist(0, 15.5, alert="FOLLOWER", Health=180, shirt="#2a2a30")
    p.terrorist(-20, 26, alert="FOLLOWER", calls_help=True, shirt=blue)
    p.terrorist(14, 32, alert="FOLLOWER", calls_help=True, shirt=blue)
    # Behind the sandbags of the forecourt, moving from bag to bag.
    p.terrorist(-14, -2.6, route=[(-14, -3), (-30, 14)], shirt=blue)
    p.terrorist(12, -4.6, route=[(12, -5), (24, 14)], shirt=blue)
    # Patrols inside the fence, east and west.
    p.terrorist(10, -10, start="WALKER", alert="FOLLOWER",
                route=[(10, -10), (26, -10), (26, 8)], StayTime=3, shirt=blue)
    p.terrorist(-10, -10, start="WALKER", alert="WAYPOINTS",
                route=[(-10, -10), (-28, -10), (-6, 8)], StayTime=3, shirt=blue)
    # A lookout holding the station roof.
    p.terrorist(0, 18.2, y=7.3, route=[(6, 18.2), (-6, 18.2)], FireRate=1.0, shirt=blue)
    p.pickup("AK47", -20, 10.8)
    p.pickup("health", -7.5, -18)
    p.pickup("health", 22, 3.2)
    p.pickup("ammo", -2, -18)
    p.pickup("ammo", 6, 13.6)
    return p


def warehouse_yard():
    p = Place(7, "Warehouse Yard")
    p.air("#6c6c70", "#cfd0d4", 45, 210)
    p.ground(150, "#8a8a85", relief=0.8, hills=12, biome=(0.3, 0.6, 1.0, 0.1))
    p.solid("Yard", [0, 0.03, 0], [110, 0.06, 110], "#c0c0bc", skin="concrete")
    p.perimeter(64, 4, "#9e9e9a", thickness=0.4, skin="concrete")
    p.building("WarehouseA", -26, 26, 20, 16, 9, "#8d9baa", "#6a7580", skin="industrial",
               roof_skin="metal")
    p.building("WarehouseB", 26, 28, 18, 14, 8, "#aa8d7a", "#7a6a60", skin="industrial",
               roof_skin="metal")
    p.building("Office", 30, -30, 10, 8, 5, "#d8d4c8", "#8a8a86", skin="plaster")
    colours = ["#b03a2a", "#2e5e8a", "#3f7f3a", "#d07a20", "#7a7a7a"]
    containers = [(-14, 2, 0, 0), (-14, 2, 2.6, 0), (14, 0, 0, 90), (4, 12, 0, 0), (-24, -8, 0, 90),
                  (20, 12, 0, 0), (20, 12, 2.6, 0), (-26, -26, 0, 0)]
    for i, (x, z, y, yaw) in enumerate(containers):
        p.prop(f"Container{i}", "container.glb", x, z, y=y, yaw=yaw,
               color=colours[i % len(colours)])
    for i, (x, z) in enumerate([(-6, 6), (-5, 7.3), (8, -6), (9.2, -6.4), (-2, 20), (12, 22)]):
        p.crate(f"Crate{i}", x, z, 1.1, yaw=17 * i)
    p.crate("CrateTop", -5.5, 6.6, 0.9, y=1.1)
    p.prop("Forklift", "forklift.glb", 2, -5.8)
    for i, (x, z) in enumerate([(-34, -20), (-33.2, -20.6), (34, 8)]):
        p.barrel(f"Drum{i}", x, z, color="#2f5d8a")
    for i, (x, z) in enumerate([(-12, 4.6), (7, -4.6)]):
        p.barrel(f"FuelDrum{i}", x, z, color="#b03a2a", explosive=True)
    p.start_at(0, 0, -46, (0, 0))
    p.rules(sight=(7, 3, 20), FireRate=0.45, ShootTime=2.5)
    brown = "#6b4a3a"
    # Behind the containers and the crates in front of the cache.
    p.terrorist(-14, 4.2, route=[(-16, 4.2), (4, 12)], shirt=brown)
    p.terrorist(14, 4.2, route=[(16, 4.2), (0, -10), (28, 18)], shirt=brown)
    # Patrols: the front of the yard, and the lane between the warehouses.
    p.terrorist(-10, -16, start="WALKER", alert="FOLLOWER",
                route=[(-10, -16), (12, -16), (12, -32), (-10, -32)], StayTime=3,
                shirt=brown)
    p.terrorist(-12, 16, start="WALKER", alert="FOLLOWER",
                route=[(-12, 16), (14, 16)], StayTime=4, shirt=brown)
    # At the warehouse doors.
    p.terrorist(-20, 16.6, route=[(-20, 16.6), (-24, -4)], shirt=brown)
    p.terrorist(24, 19.6, route=[(24, 19.6), (32, -2)], shirt=brown)
    # A lookout on the office roof.
    p.terrorist(30, -27, y=5.3, route=[(34, -27), (26, -27)], face=(0, -40), FireRate=1.0,
                shirt=brown)
    # Guarding the cache itself, the toughest of them.
    p.terrorist(4, 16, alert="FOLLOWER", Health=160, shirt="#2a2a30")
    # Round the office.
    p.terrorist(22, -14, start="WALKER", alert="WAYPOINTS",
                route=[(22, -12), (22, -38), (40, -20)], StayTime=3, shirt=brown)
    # The cache: two rifles and their rounds.
    p.pickup("M4", 2, 18.6)
    p.pickup("AK47", 6.5, 18.6)
    p.pickup("ammo", 4.5, 20)
    p.pickup("health", -33, -18.6)
    p.pickup("health", 36, -14)
    p.pickup("ammo", -8, -32)
    p.pickup("MP5", -5, -33)
    return p


def cliff_road():
    p = Place(8, "Cliff Road")
    p.air("#6a6e74", "#cfd8e0", 80, 280)
    p.ground(220, "#7a8a5c", relief=1.2, hills=18, biome=(1.0, 0.4, 0.2, 0.25))
    p.perimeter(105, 8, "#8f887e", thickness=6, skin="rock")
    cliff = 20.0
    p.solid("Cliff", [0, cliff / 2, -70], [120, cliff, 40], "#a59a8a", skin="rock")
    p.solid("CliffRoad", [0, cliff + 0.05, -54], [120, 0.1, 7], "#a09c96", skin="asphalt")
    # The guard rail is at knee height: shots from the road pass over it.
    p.solid("GuardRail", [0, cliff + 0.45, -50.2], [120, 0.5, 0.15], "#d8d8d8", skin="metal")
    p.solid("CliffBack", [0, cliff + 6, -84], [120, 12, 12], "#9a8f80", skin="rock")
    p.decor("River", [0, 0.02, -20], [220, 0.04, 14], "#4a7a9a")
    p.keep_flat(-110, -28, 110, -12)
    # The dam gate down in the valley and its guards.
    dam_wall(p, 60, 18, 10)
    p.solid("GateHouse", [0, 3, 44], [14, 6, 8], "#afaaa0", skin="concrete")
    p.solid("GateHouseRoof", [0, 6.2, 44], [15, 0.4, 9], "#7a7a76", skin="metal")
    for i, x in enumerate([-22, 22]):
        p.solid(f"GuardPost{i}", [x, 2, 36], [3, 4, 3], "#9a9a90", skin="concrete")
    for i, (x, z, w) in enumerate([(-10, 30, 5), (10, 30, 5), (0, 24, 6)]):
        p.barrier(f"Barrier{i}", x, z, w, height=1.0, depth=0.8)
    p.prop("Jeep", "jeep.glb", -30, 28, scale=0.95)
    for i, (x, z) in enumerate([(-60, 10), (-45, 0), (50, 5), (65, 20), (-70, 30), (35, -5)]):
        p.tree(f"Tree{i}", x, z, 8, crown="#3f6a34")
    p.start_at(0, cliff, -52, (0, 36))
    p.rules(sight=(7, 3, 18), FireRate=0.6, ShootTime=3)
    blue = "#3a4d6b"
    # Behind the barriers, running to the guard posts when alerted.
    p.terrorist(-10, 31, route=[(-10, 31), (-26, 34)], shirt=blue)
    p.terrorist(10, 31, route=[(10, 31), (26, 34)], shirt=blue)
    # Walking the gate: one along the barriers, one across the front of the gate house.
    p.terrorist(-8, 21.5, start="WALKER", route=[(-8, 21.5), (8, 21.5)], StayTime=3,
                shirt=blue)
    p.terrorist(-18, 34, start="WALKER", route=[(-18, 34), (18, 34)], StayTime=4, shirt=blue)
    # On the gate house roof, and at the jeep.
    p.terrorist(-2, 41, y=6.4, route=[(5, 41), (-5, 41)], shirt=blue)
    p.terrorist(-30, 34, route=[(-30, 34), (-14, 40)], shirt=blue)
    return p


def dam():
    p = Place(9, "Dam")
    p.air("#686c70", "#d0d6dc", 50, 230)
    p.ground(160, "#7a7f70", relief=1.0, hills=16, biome=(0.7, 0.5, 0.8, 0.2))
    p.perimeter(72, 6, "#aaaaa4", thickness=4, skin="concrete")
    dam_wall(p, 60, 30, 14)
    p.decor("Reservoir", [0, 29.5, 90], [150, 1, 50], "#3f6f90")
    for i, x in enumerate([-45, -15, 15, 45]):
        p.decor(f"Spillway{i}", [x, 14, 53.25], [6, 28, 0.2], "#8fb0c8")
    p.building("ControlRoomA", -28, 28, 14, 10, 6, "#d8d4c8", "#7a7a76", skin="industrial")
    p.building("ControlRoomB", 26, 30, 12, 10, 7, "#cdc8ba", "#7a7a76", skin="industrial")
    p.building("Turbines", 0, 40, 24, 10, 5, "#bababa", "#6a6a66", skin="industrial")
    for i, z in enumerate([10, 16]):
        p.prop(f"Pipe{i}", "pipe.glb", -40, z, y=0.1, color="#9aa0a8")
    for i, (x, z) in enumerate([(34, -22), (38, -22)]):
        p.prop(f"Transformer{i}", "electrical_box.glb", x, z)
    for i, (x, z, w) in enumerate([(-14, -4, 6), (10, 2, 5), (-4, 12, 4), (24, 14, 5),
                                   (-26, 6, 5), (2, -14, 4)]):
        p.sandbags(f"Sandbags{i}", x, z, w)
    p.crate("Crate0", -8, 20, 1.2)
    p.crate("Crate1", 8, 20, 1.2, yaw=25)
    for i, (x, z) in enumerate([(-11.4, -2.2), (13, 3.6), (-22, 22)]):
        p.barrel(f"Barrel{i}", x, z, color="#b03a2a", explosive=True)
    p.start_at(0, 0, -50, (0, 10))
    # A body stays where it falls, in the line of fire until it goes: a touch slower fire than
    # 0.35 s keeps the last level as hard as it was meant to be.
    p.rules(sight=(8, 3, 22), FireRate=0.36, ShootTime=3)
    # The first line, behind the sandbags.
    p.terrorist(2, -12.6, route=[(4, -13), (-16, -2)])
    p.terrorist(10, 3.4, route=[(8, 3.4), (26, 16)])
    p.terrorist(-4, 13.4, route=[(-2, 13.4), (-10, 32)])
    # Patrols in front of the dam and along the pipes.
    p.terrorist(-20, -20, start="WALKER", alert="FOLLOWER",
                route=[(-20, -20), (20, -20)], StayTime=3)
    p.terrorist(-26, -10, start="WALKER", alert="WAYPOINTS",
                route=[(-26, -10), (-26, 8), (-40, 24)], StayTime=3)
    p.terrorist(30, -10, start="WALKER", alert="FOLLOWER",
                route=[(30, -10), (44, -18), (30, 10)], StayTime=3)
    # The control room doors.
    p.terrorist(-28, 21.5, route=[(-28, 21.5), (-8, 24)], shirt="#3a4d6b")
    p.terrorist(26, 23.5, route=[(28, 23.5), (6, 24)], shirt="#3a4d6b")
    # Three on the roofs.
    p.terrorist(-28, 25, y=6.3, route=[(-23, 25), (-33, 25)], FireRate=1.5, shirt="#3a4d6b")
    p.terrorist(26, 27, y=7.3, route=[(21, 27), (31, 27)], FireRate=1.5, shirt="#3a4d6b")
    p.terrorist(0, 36, y=5.3, route=[(6, 36), (-6, 36)], FireRate=1.5, Health=150,
                shirt="#3a4d6b")
    # Their leader, in front of the turbine hall; he hunts the player down.
    p.terrorist(0, 32, alert="FOLLOWER", Health=200, shirt="#2a2a30")
    p.pickup("M4", -14, -12)
    p.pickup("AK47", 30, -24)
    p.pickup("health", -2, -15.4)
    p.pickup("health", -26, 4.6)
    p.pickup("health", 24, 12.6)
    p.pickup("ammo", 4, -16)
    p.pickup("ammo", -36, 5)
    p.pickup("ammo", 36, 0)
    return p


def dam_wall(p, z, height, depth):
    """The dam's wall across the back of the valley, 150 m of it in 30 m sections, its face
    (with the buttresses) towards the level."""
    for i in range(5):
        p.prop(f"DamWall{i}", "dam_section.glb", -60 + 30 * i, z,
               scale=[1.0, round(height / 31.1, 4), round(depth / 14.8, 4)], color="#d0d0c8")


PLACES = [quarry, farm, water_tower, fuel_depot, market, church_tower, radio_station,
          warehouse_yard, cliff_road, dam]
