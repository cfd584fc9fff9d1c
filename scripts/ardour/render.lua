-- Opens the session, exports its range as a WAV file into a folder, saves it and closes it. Arguments: the session's
-- folder and name, and the folder for the file.
local folder, name, out = arg[1], arg[2], arg[3]
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no dummy audio back end")
local session = assert(load_session(folder, name), "the session did not open")
Session = session
-- What the script takes from the session goes before the session does: at the script's end it would go after the
-- engine, whose ports it still holds, and crash Ardour now and then. The export stays to the end: it crashed Ardour
-- when it went earlier.
local function CheckPlugin()
  -- The filter setting that the session was made with must have come back with the plug-in's state, and the
  -- automation lane with the session, whole and playing.
  local track = session:route_by_name("Synth")
  assert(not track:isnil(), "the session has no track")
  local insert = track:nth_plugin(0)
  assert(not insert:isnil(), "the track lost its plug-in")
  local plugin = insert:to_insert():plugin(0)
  for i = 0, plugin:parameter_count() - 1 do
    if plugin:parameter_label(i) == "Filter Cutoff" then
      local value = ARDOUR.LuaAPI.get_processor_param(insert, i)
      assert(math.abs(value - 1200) < 1, "the filter came back at " .. value)
    elseif plugin:parameter_label(i) == "OSC1 EQ Low" then
      local lane = insert:to_insert():to_automatable():automation_control(
          Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, i), false)
      assert(not lane:isnil() and lane:automation_state() == ARDOUR.AutoState.Play, "the lane of OSC1 EQ Low is off")
      local last = lane:alist():eval(Temporal.timepos_t(4 * session:nominal_sample_rate()))
      assert(lane:alist():size() == 2 and last == lane:upper(), "the lane of OSC1 EQ Low came back otherwise")
    end
  end
end
CheckPlugin()
collectgarbage()
local export = session:simple_export()
export:set_folder(out)
export:set_name("render")
export:set_preset("75969a1c-3133-4694-864b-a1fa50e43348") -- WAV at the session's rate
export:set_range(session:current_start_sample(), session:current_end_sample())
assert(export:check_outputs(), "the master bus has no outputs to export")
assert(export:run_export(), "the export failed")
assert(session:save_state("", false, false, false, false, false) == 0, "the session was not saved")
close_session()
