#pragma once

namespace rf {

class ScenarioRunner;

// Script commands of the presentation services; each lives beside the service's other
// commands in its own file.
void addInputCommands(ScenarioRunner& runner);   // touch, key, mouse, expect-vibrations,
                                                 // expect-opened-url
void addAudioCommands(ScenarioRunner& runner);   // expect-sound
void addUiCommands(ScenarioRunner& runner);      // click
void addRenderCommands(ScenarioRunner& runner);  // screenshot
void addSdkCommands(ScenarioRunner& runner);     // expect-bridge

}  // namespace rf
