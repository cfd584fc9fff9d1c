#pragma once

#include "app/preferences_form.h"

// Where the preferences dialog has its controls, in dialog units: a quarter of a letter across, an eighth of a line
// down.
namespace app::layout {

struct Box {
  int x, y, width, height;
};

struct Caption {
  const char* text;
  Box box;
};

struct List {
  FormList list;
  Caption label;
  Box box;  ///< With the height that it has when it is dropped down.
};

enum class Action { Ok, Apply, Cancel, None };

struct Button {
  Action action;  ///< A button without one is disabled.
  Caption caption;
};

inline constexpr int kWidth = 223, kHeight = 309;

inline constexpr Caption kGroups[] = {{"Audio Device Settings", {5, 10, 210, 170}},
                                      {"MIDI Device Settings", {5, 190, 210, 85}}};

inline constexpr Button kButtons[] = {{Action::Ok, {"OK", {110, 285, 50, 14}}},
                                      {Action::Apply, {"Apply", {54, 285, 50, 14}}},
                                      {Action::Cancel, {"Cancel", {166, 285, 50, 14}}},
                                      {Action::None, {"Config...", {135, 155, 65, 14}}}};

inline constexpr List kLists[] = {
    {FormList::Driver, {"Driver Type", {22, 25, 38, 8}}, {20, 35, 100, 100}},
    {FormList::InputDevice, {"Input Device", {20, 55, 42, 8}}, {20, 65, 100, 200}},
    {FormList::OutputDevice, {"Output Device", {20, 85, 47, 8}}, {20, 95, 100, 200}},
    {FormList::BufferSize, {"Buffer Size", {137, 25, 46, 8}}, {135, 35, 65, 100}},
    {FormList::SampleRate, {"Sampling Rate", {135, 85, 47, 8}}, {135, 95, 65, 200}},
    {FormList::InputLeft, {"Input 1 (L)", {20, 115, 33, 8}}, {20, 125, 40, 200}},
    // On the line of the list beside it, as the output pair below stands.
    {FormList::InputRight, {"Input 2 (R)", {65, 115, 34, 8}}, {65, 125, 40, 200}},
    {FormList::OutputLeft, {"Output 1 (L)", {20, 145, 38, 8}}, {20, 155, 40, 200}},
    {FormList::OutputRight, {"Output 2 (R)", {65, 145, 40, 8}}, {65, 155, 40, 200}},
    {FormList::MidiInput, {"Input Device", {15, 210, 42, 8}}, {15, 220, 100, 200}},
    {FormList::MidiOutput, {"Output Device", {15, 240, 47, 8}}, {15, 250, 100, 200}},
    {FormList::MidiInputChannel, {"Input Channel", {125, 210, 45, 8}}, {125, 220, 50, 200}},
    {FormList::MidiOutputChannel, {"Output Channel", {125, 240, 50, 8}}, {125, 250, 50, 200}}};

}  // namespace app::layout
