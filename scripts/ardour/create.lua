-- Makes a session with one MIDI track that plays the plug-in, with its filter at 1200 Hz so that the saved state
-- shows in the sound, and an automation lane on a parameter near the end of the table, which must play after the
-- session is reopened. Arguments: the session's folder and name.
local folder, name = arg[1], arg[2]
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no dummy audio back end")
local session = assert(create_session(folder, name, 48000), "the session was not made")
local info = ARDOUR.LuaAPI.new_plugin_info("Ostralune", ARDOUR.PluginType.VST3)
assert(not info:isnil(), "Ardour does not know the plug-in")
-- What the script takes from the session goes before the session does: at the script's end it would go after the
-- engine, whose ports it still holds, and crash Ardour now and then.
local function AddTrack()
  local tracks = session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
                                        ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, info, nil, nil, 1, "Synth",
                                        ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
  assert(tracks:size() == 1, "no track")
  -- Ardour connects a new track to the master bus from a thread of its own, which a loaded machine can leave behind
  -- the save below: a session saved so renders silence whatever the plug-in plays. The outputs are connected here.
  local outputs, master = tracks:front():output(), session:master_out():input()
  for i = 0, 1 do
    local port, bus = outputs:audio(i), master:audio(i)
    if not port:connected_to(bus:name()) then port:connect(bus:name()) end
    assert(port:connected_to(bus:name()), "the track's output " .. i .. " is not connected to the master bus")
  end
  local insert = tracks:front():nth_plugin(0)
  assert(not insert:isnil(), "the track has no plug-in")
  local plugin = insert:to_insert():plugin(0)
  local rate = session:nominal_sample_rate()
  for i = 0, plugin:parameter_count() - 1 do
    if plugin:parameter_label(i) == "Filter Cutoff" then
      assert(ARDOUR.LuaAPI.set_processor_param(insert, i, 1200), "the filter cannot be set")
    elseif plugin:parameter_label(i) == "OSC1 EQ Low" then
      -- Past the first 512 parameters, from the lowest gain to the highest over the four chords.
      local lane = insert:to_insert():to_automatable():automation_control(
          Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, i), false)
      assert(not lane:isnil(), "OSC1 EQ Low has no automation lane")
      lane:alist():add(Temporal.timepos_t(0), lane:lower(), false, true)
      lane:alist():add(Temporal.timepos_t(4 * rate), lane:upper(), false, true)
      lane:set_automation_state(ARDOUR.AutoState.Play)
      assert(lane:automation_state() == ARDOUR.AutoState.Play, "OSC1 EQ Low cannot be automated")
    end
  end
end
AddTrack()
collectgarbage()
assert(session:save_state("", false, false, false, false, false) == 0, "the session was not saved")
close_session()
