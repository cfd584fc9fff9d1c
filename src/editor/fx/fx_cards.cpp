/*
 * Holds the constant tables that describe the effects rack and the few functions that hand them
 * out. Each stacked card joins an effect id, title, colours and height to one array of knob rows,
 * one of chooser rows and a layout function. The cards keep spans and string views rather than
 * copies, which stay valid because the arrays and literals live as long as the program. A
 * chooser's items are a single text that SplitItems cuts at the bars, and the greying rules
 * compare against an item's position in it, counted from 0. The master card stands apart from the
 * list that FxCards and FindFxCard read.
 */
#include "editor/fx/fx_cards.h"

#include <array>
#include <string>
#include <vector>

#include "editor/fx/fx_card.h"
#include "editor/widgets/frames.h"

namespace editor {
namespace {

// Empty items: the chooser shows the parameter's own texts, as the tempo divisions, which are written once with the
// parameters.
constexpr std::string_view kOwnTexts = {};
// Shared by the chorus and the phaser, so an edit changes both choosers at once. The flanger and
// the rotary bands have lists of their own.
constexpr std::string_view kLfoShapes = "Sine|Triangle|Square|Sample Hold";

// The signature lists mark their number-series rows: Fibonacci, Phi, Pi and Tesla.
constexpr int kFib = 28, kPhi = 29, kPi = 30, kTesla = 31;
// Each glyph list runs parallel to the items of its chooser: entry n belongs to item n, and 0
// marks an item outside the four series. Here items 1 and 2, Phi and Phi 2, carry the same glyph.
// Adding, removing or moving an item needs the same change in its list.
constexpr int kCompSignatureGlyphs[] = {0, kPhi, kPhi, kPi, kTesla, kFib};
// Only items 1 to 4 belong to a series. The five zeros at the end stand for Primes to Bathroom and
// keep the list as long as the ten items.
constexpr int kReverbSignatureGlyphs[] = {0, kFib, kPi, kPhi, kTesla, 0, 0, 0, 0, 0};
// Item 3 is called Steps on the card but carries the Fibonacci glyph. The order differs from the
// classic list, with Phi first and Fibonacci after Pi, so the two can't be swapped.
constexpr int kDelaySignatureGlyphs[] = {0, kPhi, kPi, kFib, kTesla};
constexpr int kChorusSignatureGlyphs[] = {0, kFib, kPhi, kPi};
// Used by the distortion, the flanger and the phaser, whose signature choosers have the same five
// items in the same order. Reordering one of those choosers means giving it a list of its own.
constexpr int kClassicSignatureGlyphs[] = {0, kFib, kPi, kPhi, kTesla};  // "Classic" first
constexpr int kCrusherSignatureGlyphs[] = {0, kFib, kPi, kPhi};
// The last two items, Tesla 369 and Tesla Track, are separate choices with the same glyph, so the
// list has six entries for five distinct values.
constexpr int kRingSignatureGlyphs[] = {0, kPhi, kPi, kFib, kTesla, kTesla};

// A knob row pairs a parameter with the label on the card. The label is free text and need not
// match the parameter's name, so find a control by its parameter.
constexpr FxKnobRow kEqKnobs[] = {{kEqTilt, "Tilt"}, {kEqPivot, "Pivot"}};
// The type, slope and stereo mode follow the band chosen on the display; they start on the first band.
constexpr FxChooserRow kEqChoosers[] = {{kEqAutoGain, "Auto Gain Off|Auto Gain On"},
                                        {kEqPhase, "Minimum|Linear"},
                                        {kEqB0Type, "Peak|LowSh|HiSh|LP|HP|Notch|BP|Tilt"},
                                        {kEqB0Slope, "12dB|24dB|48dB|96dB"},
                                        {kEqB0Ms, "Stereo|Mid|Side"}};

// The main type list moved down by one, with Same put in front at 0. Fold is item 4 in the main
// chooser and item 5 here. The greying rules take 0 to mean that a band has no type of its own, so
// Same must stay first, and a type added to one list belongs at the matching place in the other.
constexpr std::string_view kDistBandTypes =
    "Same|Tanh|Soft|Hard|Cubic|Fold|Bit|Fib Tanh|Tesla 369|Tape|Fib Stack|Sin Fold|Tri Fold";
// The row labelled Drive is kTeslaDist. It is greyed in 3-Band mode, while the Low, Mid and High
// Drive rows have no greying rule in RegisterModulationFxGreying.
constexpr FxKnobRow kDistortionKnobs[] = {
    {kDistMix, "Mix"},        {kTeslaDist, "Drive"},       {kDistTone, "Tone"},          {kDistBias, "Bias"},
    {kDistFCutoff, "Cutoff"}, {kDistFRes, "Resonance"},    {kDistFBlend, "Blend"},       {kDistXLo, "Split Low"},
    {kDistXHi, "Split High"}, {kDistLoDrive, "Low Drive"}, {kDistMidDrive, "Mid Drive"}, {kDistHiDrive, "High Drive"},
    {kDistLoMix, "Low Mix"},  {kDistMidMix, "Mid Mix"},    {kDistHiMix, "High Mix"}};
// The fields are filled by position: parameter, items, caption, text size, one glyph for the whole
// list, then a glyph for each item. An empty caption must therefore be written out to reach the
// later fields. Rows that stop after the items get text size 9 and no caption or glyphs. The
// signature row passes 0 as its common glyph and gives the list instead.
constexpr FxChooserRow kDistortionChoosers[] = {
    {kDistType,
     "Tanh|Soft Clip|Hard Clip|Cubic|Fold|Bitcrush|Fibonacci Tanh|Tesla 369|Tape|Fibonacci Stack|Sin Fold|Tri Fold",
     {},
     11,
     2},
    {kDistSacred, "Classic|Fibonacci|Pi|Phi|Tesla", {}, 10, 0, kClassicSignatureGlyphs},
    {kDistOs, "1x|2x|4x|Auto", {}, 10, 1},
    {kDistFilter, "None|Low Pass|High Pass|Band Pass", {}, 10, 0},
    {kDistFPre, "Filter Post|Filter Pre"},
    {kDistMode, "Stereo|Mid Side", {}, 10, 0},
    {kDistMbMode, "Single|3-Band", {}, 10, 0},
    {kDistAutoGain, "Auto Gain Off|Auto Gain On"},
    {kDistSafePeak, "Safe Peak Off|Safe Peak On"},
    {kDistLoType, kDistBandTypes},
    {kDistMidType, kDistBandTypes},
    {kDistHiType, kDistBandTypes}};

// One card carries the controls for both single-band and 3-band work, and the greying rules decide
// which of them rest. The splits, the band gains and the Low, Mid and High threshold, ratio,
// attack and release rows rest in Single mode. The Up rows depend on the topology as well.
constexpr FxKnobRow kCompressorKnobs[] = {{kSacredComp, "Mix"},
                                          {kCompThreshold, "Threshold"},
                                          {kCompAttack, "Attack"},
                                          {kCompRelease, "Release"},
                                          {kCompKnee, "Knee"},
                                          {kCompScHp, "Sidechain"},
                                          {kCompMakeup, "Makeup"},
                                          {kCompLookahead, "Lookahead"},
                                          {kCompXoverLo, "Split Low"},
                                          {kCompXoverHi, "Split High"},
                                          {kCompLowGain, "Low Gain"},
                                          {kCompMidGain, "Mid Gain"},
                                          {kCompHighGain, "High Gain"},
                                          {kCompStereoLink, "Link"},
                                          {kCompRange, "Range"},
                                          {kCompUpwardCap, "Upward Cap"},
                                          {kCompLoThresh, "Low Threshold"},
                                          {kCompLoRatio, "Low Ratio"},
                                          {kCompLoAtk, "Low Attack"},
                                          {kCompLoRel, "Low Release"},
                                          {kCompMidThresh, "Mid Threshold"},
                                          {kCompMidRatio, "Mid Ratio"},
                                          {kCompMidAtk, "Mid Attack"},
                                          {kCompMidRel, "Mid Release"},
                                          {kCompHiThresh, "High Threshold"},
                                          {kCompHiRatio, "High Ratio"},
                                          {kCompHiAtk, "High Attack"},
                                          {kCompHiRel, "High Release"},
                                          {kCompLoUpThr, "Low Up Thr"},
                                          {kCompLoUpRatio, "Low Up Ratio"},
                                          {kCompMidUpThr, "Mid Up Thr"},
                                          {kCompMidUpRatio, "Mid Up Ratio"},
                                          {kCompHiUpThr, "High Up Thr"},
                                          {kCompHiUpRatio, "High Up Ratio"}};
// The ratios are not in rising order: 4:1 is item 0, 20:1 is item 4 and 1:1 is item 5. Sorting
// them for looks would change which index each ratio has. The same holds for the topology, where
// the greying rules count Up as 2 and Up+Down as 3, and for the multiband and makeup choosers,
// where they test for 1.
constexpr FxChooserRow kCompressorChoosers[] = {
    {kCompRatio,
     "4:1|3:1|6:1|9:1|20:1|1:1|1.07:1|1.14:1|1.23:1|1.33:1|1.45:1|1.6:1|1.78:1|2:1|2.3:1|2.7:1|5:1|8:1|13:1",
     {},
     11,
     4},
    {kCompSacred, "Free|Phi|Phi 2|Pi|Tesla|Fibonacci", {}, 10, 0, kCompSignatureGlyphs},
    {kCompDetect, "Peak|RMS|True Peak|Power", {}, 10, 0},
    {kCompAutoMakeup, "Manual|Auto", {}, 10, 1},
    {kCompTopology, "Down|Parallel|Up|Up+Down", {}, 10, 0},
    {kCompMultiband, "Single|3-Band", {}, 10, 0},
    {kCompMode, "Stereo|Mid Side"},
    {kCompAutoRel, "Manual Release|Auto Release"},
    {kCompVintage, "Clean|Optical|FET|VCA", {}, 10, 0},
    {kCompLowState, "On|Mute|Solo"},
    {kCompMidState, "On|Mute|Solo"},
    {kCompHighState, "On|Mute|Solo"}};

// Rate, Depth, Voices, Spread and Offset, which is kChorusStereo, are greyed as soon as the
// ensemble chooser leaves Manual. Mix, Tone, Feedback and the others have no such rule.
constexpr FxKnobRow kChorusKnobs[] = {{kChorusRate, "Rate"},
                                      {kChorusDepth, "Depth"},
                                      {kChorusMix, "Mix"},
                                      {kChorusVoices, "Voices"},
                                      {kChorusSpread, "Spread"},
                                      {kChorusBbd, "BBD"},
                                      {kChorusStereo, "Offset"},
                                      {kChoTzf, "Through Zero"},
                                      {kChoWidth, "Width"},
                                      {kChoWow, "Wow"},
                                      {kChoFlutter, "Flutter"},
                                      {kChoTone, "Tone"},
                                      {kChorusFeedback, "Feedback"},
                                      {kChorusDelay, "Delay"},
                                      {kChorusBrilliance, "Brilliance"}};
// Manual has to stay item 0 of the ensemble chooser, since the greying rule treats every other
// index as a preset that takes over the manual settings. The sync row passes kOwnTexts, and an
// index other than 0 there greys Rate.
constexpr FxChooserRow kChorusChoosers[] = {
    {kChorusSacred, "Linear|Fibonacci|Phi|Pi", {}, 10, 0, kChorusSignatureGlyphs},
    {kChorusEnsemble, "Manual|Vintage I|Vintage II|Spatial|Ensemble", {}, 10, 0},
    {kChoLfoShape, kLfoShapes},
    {kChoSync, kOwnTexts, {}, 10, 0}};

// Time and Time R rest under different rules: Time while a tempo division is chosen, Time R unless
// the right side's mode is Free.
constexpr FxKnobRow kDelayKnobs[] = {{kPiDelay, "Mix"},
                                     {kDelayTime, "Time"},
                                     {kDelayFeedback, "Feedback"},
                                     {kDelayDamp, "Damping"},
                                     {kDelayDrive, "Drive"},
                                     {kDelayFlutter, "Flutter"},
                                     {kDelDiffusion, "Diffusion"},
                                     {kDelCrossFb, "Cross Feedback"},
                                     {kDelHaas, "Haas"},
                                     {kDelDuck, "Ducking"},
                                     {kDelayTimeR, "Time R"},
                                     {kDelPhiMod, "Phi Mod"},
                                     {kDelFibLattice, "Fib Lattice"}};
// In the kDelayRMode row, Free is item 6, the number that the greying rules hold as
// kRightTimeFree. A new ratio placed before Free would move it to 7 and leave Time R greyed in the
// very mode that needs it, so the constant must change along with the list.
constexpr FxChooserRow kDelayChoosers[] = {{kDelaySync, kOwnTexts, {}, 11, 5},
                                           {kDelayPingPong, "Stereo|Ping Pong", {}, 11, 0},
                                           {kDelaySacred, "Free|Phi|Pi|Steps|Tesla", {}, 10, 0, kDelaySignatureGlyphs},
                                           {kDelayFilter, "Low Pass|High Pass|Band Pass", {}, 10, 1},
                                           {kDelayHold, "Off|Hold", {}, 10, 0},
                                           {kDelReverse, "Forward|Reverse"},
                                           {kDelayRMode, "Link|1/2 L|2/3 L|3/2 L|Phi L|1/Pi L|Free", {}, 10, 0}};

// Hold greys most of the rows that shape the tail, but not Mix, Width, Tilt, Ducking or IR Mix.
// Duck Threshold and Gate Threshold also rest while their amounts, Ducking and Gate, are at or
// near zero.
constexpr FxKnobRow kReverbKnobs[] = {{kFibReverb, "Mix"},
                                      {kRevSize, "Size"},
                                      {kRevDamp, "Damping"},
                                      {kRevPreDelay, "Pre Delay"},
                                      {kRevWidth, "Width"},
                                      {kRevShimmer, "Shimmer"},
                                      {kReverbMod, "Mod Depth"},
                                      {kRevLowDecay, "Low Decay"},
                                      {kRevMidGain, "Mid Gain"},
                                      {kRevHighDecay, "High Decay"},
                                      {kRevPreLowCut, "Low Cut"},
                                      {kRevPreHighCut, "High Cut"},
                                      {kRevPostTilt, "Tilt"},
                                      {kRevDuck, "Ducking"},
                                      {kRevDuckThr, "Duck Threshold"},
                                      {kRevDampLo, "Damp Low"},
                                      {kRevDiffusion, "Diffusion"},
                                      {kRevGateThr, "Gate Threshold"},
                                      {kRevGate, "Gate"},
                                      {kRevGateMs, "Gate Time"},
                                      {kRevRoom, "Room"},
                                      {kRevModRate, "Mod Rate"},
                                      {kRevIrMix, "IR Mix"},
                                      {kShimmerPitch, "Shim Pitch"}};
// The hold chooser must keep Hold as item 1, which the greying rules test for. The signature,
// matrix and reverse choosers stay live during a hold, while the algorithm chooser rests.
constexpr FxChooserRow kReverbChoosers[] = {{kRevSacred,
                                             "Gardner|Fibonacci|Pi|Phi|Tesla|Primes|Cymatic|Cathedral|Garage|Bathroom",
                                             {},
                                             10,
                                             0,
                                             kReverbSignatureGlyphs},
                                            {kReverbHold, "Off|Hold", {}, 10, 0},
                                            {kRevAlgorithm, "Custom|Plate|Hall|Room|Spring"},
                                            {kRevReverse, "Forward|Reverse"},
                                            {kRevMatrix, "Hadamard|Householder"}};

// The row labelled Phase is kFlangerStereo. The phaser shows its counterpart, kPhaserStereo, as
// Stereo Phase.
constexpr FxKnobRow kFlangerKnobs[] = {
    {kFlangerRate, "Rate"},    {kFlangerDepth, "Depth"},        {kFlangerFb, "Feedback"},  {kFlangerMix, "Mix"},
    {kFlangerStereo, "Phase"}, {kFlangerBarber, "Barber Pole"}, {kFlangerCenter, "Center"}};
// The shape chooser is the one here with a caption, LFO, shown beside its value when closed. It
// has just two shapes, so it can't use kLfoShapes without adding items.
constexpr FxChooserRow kFlangerChoosers[] = {
    {kFlangerSacred, "Classic|Fibonacci|Pi|Phi|Tesla", {}, 10, 0, kClassicSignatureGlyphs},
    {kFlangerTzf, "Classic|Thru Zero", {}, 10, 0},
    {kFlgSync, kOwnTexts, {}, 10, 0},
    {kFlgLfoShape, "Sine|Tri", "LFO", 10, 0}};

// One list for the Lo, Mid and Hi rotary bands, so that the same index names the same shape in
// each of them.
constexpr std::string_view kRotaryShapes = "Sine|Triangle|Square|Saw Up|Saw Down|Random";
// The phaser and the rotary share this card, and the rotary rows begin at kRotaryMix. Both halves
// have a row labelled Mix, so a label doesn't identify a row here; the parameter does.
constexpr FxKnobRow kPhaserKnobs[] = {{kPhaserRate, "Rate"},
                                      {kPhaserDepth, "Depth"},
                                      {kPhaserFb, "Feedback"},
                                      {kPhaserMix, "Mix"},
                                      {kPhaserStereo, "Stereo Phase"},
                                      {kPhaser3D, "3D"},
                                      {kReservedExVintageJitter, "Jitter"},
                                      {kPhsDrive, "Drive"},
                                      {kPhsManual, "Manual"},
                                      {kPhsWetPan, "Wet Pan"},
                                      {kPhsHpHz, "High Pass"},
                                      {kPhsMS, "Mid Side"},
                                      {kPhaserCenter, "Center"},
                                      {kRotaryMix, "Mix"},
                                      {kRotaryLoX, "Lo / Mid"},
                                      {kRotaryHiX, "Mid / Hi"},
                                      {kRotaryWidth, "Width"},
                                      {kRotaryDoppler, "Doppler"},
                                      {kRotaryLoRate, "Lo Rate"},
                                      {kRotaryLoDepth, "Lo Depth"},
                                      {kRotaryLoDelay, "Lo Delay"},
                                      {kRotaryLoLevel, "Lo Level"},
                                      {kRotaryMidRate, "Mid Rate"},
                                      {kRotaryMidDepth, "Mid Depth"},
                                      {kRotaryMidDelay, "Mid Delay"},
                                      {kRotaryMidLevel, "Mid Level"},
                                      {kRotaryHiRate, "Hi Rate"},
                                      {kRotaryHiDepth, "Hi Depth"},
                                      {kRotaryHiDelay, "Hi Delay"},
                                      {kRotaryHiLevel, "Hi Level"}};
// The three rotary shape choosers show the same texts, and the captions Lo, Mid and Hi tell them
// apart when closed. The sync row stops after kOwnTexts, so it takes the default text size, unlike
// those of the chorus, the delay and the flanger.
constexpr FxChooserRow kPhaserChoosers[] = {
    {kPhaserStages, "2|4|6|8|12|24", {}, 11, 6},
    {kPhaserSacred, "Classic|Fibonacci|Pi|Phi|Tesla", {}, 10, 0, kClassicSignatureGlyphs},
    {kPhsLfoShape, kLfoShapes},
    {kPhsSync, kOwnTexts},
    {kRotaryLoShape, kRotaryShapes, "Lo"},
    {kRotaryMidShape, kRotaryShapes, "Mid"},
    {kRotaryHiShape, kRotaryShapes, "Hi"}};

constexpr FxKnobRow kTremoloKnobs[] = {{kTremoloMix, "Mix"},
                                       {kTremoloRate, "Rate"},
                                       {kTremoloDepth, "Depth"},
                                       {kTremoloStereo, "Stereo"},
                                       {kTremoloVibrato, "Vibrato"}};
// The shapes are the same six as in kRotaryShapes but written out separately, so an edit here
// doesn't reach the rotary bands. Index 0 of the sync chooser leaves Rate live, and any other
// greys it.
constexpr FxChooserRow kTremoloChoosers[] = {{kTremoloShape, "Sine|Triangle|Square|Saw Up|Saw Down|Random"},
                                             {kTremoloSync, kOwnTexts, "Sync"},
                                             {kTremoloRetrig, "Free Run|Retrigger"}};

constexpr FxKnobRow kBitcrusherKnobs[] = {
    {kCrushSr, "Downsample"}, {kBitCrush, "Crush"},       {kCrushMix, "Mix"},       {kCrushDrive, "Drive"},
    {kCrushDither, "Dither"}, {kCrushFilterHz, "Filter"}, {kCrushTilt, "Tilt"},     {kCrushStereo, "Stereo"},
    {kCrushDc, "DC Offset"},  {kCrushAsym, "Asymmetry"},  {kCrushNs, "Noise Shape"}};
// The signature items name what they act on, as in Fibonacci Bits or Pi Rate, yet their glyphs
// still follow the series in the name.
constexpr FxChooserRow kBitcrusherChoosers[] = {
    {kCrushSacred, "Free|Fibonacci Bits|Pi Rate|Phi Mix", {}, 10, 0, kCrusherSignatureGlyphs},
    {kCrushFiltType, "Low Pass|High Pass"},
    {kCrushHold, "Hold|Linear"},
    {kCrushAa, "Anti Alias Off|Anti Alias On"}};

constexpr FxKnobRow kRingModKnobs[] = {{kRingFreq, "Frequency"},     {kRingMix, "Mix"},      {kRingHpHz, "High Pass"},
                                       {kRingStereo90, "Stereo 90"}, {kRingEnv, "Envelope"}, {kRingSub, "Sub"},
                                       {kRingBell, "Bell"}};
// Tesla Track is item 5, held as kTeslaTrack in the greying rules, and it greys Frequency. Ring
// must stay item 0 of the last chooser, because any other index there counts as shifting and greys
// Shape, Sub and Bell.
constexpr FxChooserRow kRingModChoosers[] = {
    {kRingSacred, "Free|+Phi|+Pi|Fibonacci|Tesla 369|Tesla Track", {}, 10, 0, kRingSignatureGlyphs},
    {kRingShape, "Sine|Triangle|Square|Saw"},
    {kRingShifter, "Ring|Shift Up|Shift Down"}};

// Density has a second role in the greying rules: a value below zero rests the Spawn chooser of
// this card.
constexpr FxKnobRow kGranularKnobs[] = {
    {kGranDensity, "Density"},   {kGranSize, "Size"},           {kGranPitch, "Pitch"},
    {kGranSpread, "Spread"},     {kGranPos, "Position"},        {kGranJitter, "Jitter"},
    {kGranMix, "Mix"},           {kGranReverse, "Reverse"},     {kGranStretch, "Stretch"},
    {kGranWLfoHz, "Width Rate"}, {kGranWLfoDep, "Width Depth"}, {kGranLpHz, "Low Pass"},
    {kGranSpray, "Spray"},       {kGranScrub, "Scrub"},         {kGranShimmer, "Shimmer"},
    {kGranTexture, "Texture"}};
// The pitch list mixes musical scales with number series in one chooser, with Off at 0. Its rows
// give no glyph list, so these series names appear without a mark.
constexpr FxChooserRow kGranularChoosers[] = {
    {kGranFreeze, "Record|Freeze"},
    {kGranPq, "Off|Chromatic|Major|Minor|Penta Major|Penta Minor|Whole Tone|Fibonacci|Octaves|Tesla|Pi|Phi"},
    {kGranSpawn, "Even|Fibonacci|Phi|Pi"},
    {kGranShape, "Hann|Gauss|Rectangle|Tukey|Triangle"}};

constexpr FxKnobRow kTransientKnobs[] = {{kTransientMix, "Mix"},
                                         {kTransientAttack, "Attack"},
                                         {kTransientSustain, "Sustain"},
                                         {kTransientSpeed, "Speed"},
                                         {kTransientOutput, "Output"}};
// A span can be made from an array of one row as from a longer one, so a card with a single
// chooser needs no special case.
constexpr FxChooserRow kTransientChoosers[] = {{kTransientLink, "Stereo Link|Dual Mono"}};

constexpr FxKnobRow kAutoWahKnobs[] = {{kWahMix, "Mix"},
                                       {kWahSensitivity, "Sensitivity"},
                                       {kWahFrequency, "Frequency"},
                                       {kWahResonance, "Resonance"},
                                       {kWahAttack, "Attack"},
                                       {kWahRelease, "Release"}};
constexpr FxChooserRow kAutoWahChoosers[] = {{kWahType, "Low Pass|Band Pass|High Pass"},
                                             {kWahDirection, "Up|Down"},
                                             {kWahSacred, "Free|Phi|Fibonacci|Tesla 369"}};

constexpr FxKnobRow kGateKnobs[] = {{kGateMix, "Mix"},
                                    {kGateThreshold, "Threshold"},
                                    {kGateRange, "Range"},
                                    {kGateAttack, "Attack"},
                                    {kGateHold, "Hold"},
                                    {kGateRelease, "Release"},
                                    {kGateScHighPass, "SC High Pass"}};
constexpr FxChooserRow kGateChoosers[] = {{kGateDetect, "Peak|RMS"}};

constexpr FxKnobRow kFilterKnobs[] = {
    {kFilterFxMix, "Mix"}, {kFilterFxCutoff, "Cutoff"}, {kFilterFxResonance, "Resonance"}, {kFilterFxDrive, "Drive"}};
constexpr FxChooserRow kFilterChoosers[] = {{kFilterFxType, "Low Pass|High Pass|Band Pass|Notch"}};

// Three groups in one list: the limiter's rows, then the stereo tool's from Stereo Mix to Bass
// Mono, then the volume of the whole mix.
constexpr FxKnobRow kMasterKnobs[] = {
    {kLimMix, "Limiter Mix"},       {kLimCeiling, "Ceiling"}, {kLimRelease, "Release"}, {kLimLookahead, "Lookahead"},
    {kStToolMix, "Stereo Mix"},     {kStToolWidth, "Width"},  {kStToolMid, "Mid Gain"}, {kStToolBalance, "Balance"},
    {kStToolBassMono, "Bass Mono"}, {kVolume, "Master Vol"}};
// The card takes the limiter's id though it also holds the stereo tool and the volume. It is not
// part of kCards, so FindFxCard returns null for FxId::Limiter and the card is reached through
// MasterCard alone. It has no choosers, hence the empty span. In the title, the space after the
// last escape matters: a hex escape takes in every hex digit that follows it.
constexpr FxCardInfo kMasterCard = {FxId::Limiter,
                                    "MASTER \xE2\x80\x94 LIMITER + STEREO",
                                    ui::Rgb(235, 210, 120),
                                    104,
                                    "",
                                    ui::Rgb(235, 210, 120),
                                    kMasterKnobs,
                                    {},
                                    LayoutMasterCard,
                                    kIconRing};

// Every card keeps its own colour in every theme: the palette has no title colour to follow, and the title, frame and
// chain chip of the EQUALIZER share its blue as the other cards share theirs.
// clang-format off
constexpr std::array<FxCardInfo, 16> kCards = {{
    {FxId::Eq, "EQUALIZER", ui::Rgb(100, 200, 255), 300, "EQ", ui::Rgb(100, 200, 255), kEqKnobs, kEqChoosers, LayoutEqCard},
    {FxId::Distortion, "DISTORTION", ui::Rgb(255, 130, 60), 250, "Dist", ui::Rgb(255, 130, 60), kDistortionKnobs,
     kDistortionChoosers, LayoutDistortionCard, kIconDrive},
    {FxId::Compressor, "COMPRESSOR", ui::Rgb(255, 140, 60), 290, "Comp", ui::Rgb(255, 140, 60), kCompressorKnobs,
     kCompressorChoosers, LayoutCompressorCard, kIconLevels},
    {FxId::Chorus, "CHORUS", ui::Rgb(100, 230, 180), 206, "Cho", ui::Rgb(100, 230, 180), kChorusKnobs, kChorusChoosers, LayoutChorusCard, kIconWave},
    {FxId::Delay, "DELAY", ui::Rgb(140, 220, 180), 206, "Del", ui::Rgb(140, 220, 180), kDelayKnobs, kDelayChoosers, LayoutDelayCard, kIconWave},
    {FxId::Reverb, "REVERB", ui::Rgb(100, 180, 255), 206, "Rev", ui::Rgb(100, 180, 255), kReverbKnobs,
     kReverbChoosers, LayoutReverbCard, kIconWave},
    {FxId::Flanger, "FLANGER", ui::Rgb(180, 200, 255), 130, "Flg", ui::Rgb(120, 255, 220), kFlangerKnobs,
     kFlangerChoosers, LayoutFlangerCard, kIconWave},
    {FxId::Phaser, "PHASER / ROTARY", ui::Rgb(200, 120, 255), 372, "Phs", ui::Rgb(180, 130, 255), kPhaserKnobs,
     kPhaserChoosers, LayoutPhaserCard, kIconDrive},
    {FxId::Tremolo, "TREM / VIB / AUTO-PAN", ui::Rgb(255, 170, 230), 130, "Trem", ui::Rgb(255, 170, 230),
     kTremoloKnobs, kTremoloChoosers, LayoutTremoloCard, kIconWave},
    {FxId::Bitcrusher, "BITCRUSHER", ui::Rgb(255, 110, 140), 206, "Crush", ui::Rgb(200, 200, 100), kBitcrusherKnobs,
     kBitcrusherChoosers, LayoutBitcrusherCard, kIconSteps},
    {FxId::RingMod, "RING MOD", ui::Rgb(180, 255, 130), 130, "Ring", ui::Rgb(255, 100, 200), kRingModKnobs,
     kRingModChoosers, LayoutRingModCard, kIconWave},
    {FxId::Granular, "GRANULAR", ui::Rgb(80, 220, 255), 206, "Gran", ui::Rgb(180, 255, 140), kGranularKnobs,
     kGranularChoosers, LayoutGranularCard, kIconSteps},
    {FxId::Transient, "TRANSIENT SHAPER", ui::Rgb(255, 190, 90), 130, "Trans", ui::Rgb(255, 190, 90), kTransientKnobs,
     kTransientChoosers, LayoutTransientCard, kIconLevels},
    {FxId::AutoWah, "AUTO WAH", ui::Rgb(120, 255, 190), 130, "Wah", ui::Rgb(120, 255, 190), kAutoWahKnobs,
     kAutoWahChoosers, LayoutAutoWahCard, kIconCurve},
    {FxId::Gate, "GATE", ui::Rgb(255, 120, 120), 130, "Gate", ui::Rgb(255, 120, 120), kGateKnobs, kGateChoosers, LayoutGateCard, kIconLevels},
    {FxId::Filter, "FILTER", ui::Rgb(120, 200, 255), 130, "Filt", ui::Rgb(150, 200, 220), kFilterKnobs,
     kFilterChoosers, LayoutFilterCard, kIconCurve},
}};
// clang-format on

}  // namespace

// Cuts at each bar and copies every piece, so the result doesn't depend on the text it came from.
// There is always one item more than there are bars: "Peak|RMS" gives two, and a doubled or
// trailing bar gives an empty item. An empty text gives one empty string, not an empty vector, so
// a caller that must recognise kOwnTexts has to test the text itself.
std::vector<std::string> SplitItems(std::string_view items) {
  std::vector<std::string> out;
  // The loop has no condition because its only way out is the return after the last piece. For
  // "Peak|RMS" the bar is at 4, so "Peak" is stored and start becomes 5; the next search finds
  // none and the rest, "RMS", is stored.
  for (size_t start = 0;;) {
    const size_t bar = items.find('|', start);
    // The piece is stored before the test for the end, or the last item would be lost.
    // emplace_back is needed because a string is built from a string_view only explicitly.
    out.emplace_back(items.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) return out;
    // After a trailing bar, start equals the length of the text. That is still a valid position
    // for find and substr, which then give no match and an empty piece.
    start = bar + 1;
  }
}

// The span looks straight into kCards, so it stays valid for the whole run and copies nothing.
// Callers see the cards in the order of the array, which must follow kFxSends.
std::span<const FxCardInfo> FxCards() { return kCards; }

const FxCardInfo& MasterCard() { return kMasterCard; }

// A linear search, cheap enough for sixteen cards. The pointer leads into the constant table, so
// the caller neither owns nor frees it, but must check it for null before use.
const FxCardInfo* FindFxCard(FxId id) {
  // The loop variable has to be a reference. With a copy, the returned address would point at a
  // local that is gone after the return.
  for (const FxCardInfo& card : kCards)
    if (card.id == id) return &card;
  return nullptr;
}

}  // namespace editor
