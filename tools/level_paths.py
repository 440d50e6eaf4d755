"""The paths by which the level scene's parts refer to one another: the generator's scene
(tools/make-level.py), its HUD (level_hud.py) and its places (level_place.py)."""

CONTROLLER = "GameplayController"
PLAYER = "FPS Player"
CAMERA = PLAYER + "/FPS Camera"
RIG = CAMERA + "/FPS Weapons"
LOOK = CAMERA + ":SmoothMouseLook"
TOUCH = "Canvas/Touch"
LEVELS = "Levels"
PROTOS = "Prototypes"
