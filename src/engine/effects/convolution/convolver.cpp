/*
 * Convolves a stereo signal with a partitioned impulse by overlap-save, in place. Process cuts the
 * audio at block boundaries; Exchange swaps each input sample for output made from the block
 * before, SumOlderPartitions adds the products of past spectra little by little, and FinishBlock
 * transforms the full block and makes the next output. They share position_ and summedBlocks_, so
 * they must run in that order. Prepare must come first, as it sizes the history ring.
 */
#include "engine/effects/convolution/convolver.h"

#include <utility>

#include "dsp/smoothed.h"

namespace kvnode {
namespace {

constexpr double kFadeSeconds = 0.005;
constexpr float kSilentWetGain = 1e-4f;
constexpr float kSilentDryShare = 0.001f;

void ComplexMultiplyAdd(float* sum, const float* a, const float* b) {
  for (int real = 0, imag = BlockSpectrum::kPaddedBins; imag < BlockSpectrum::kFloats; real += kLanes, imag += kLanes) {
    const Float8 aReal = Float8::Load(a + real), aImag = Float8::Load(a + imag);
    const Float8 bReal = Float8::Load(b + real), bImag = Float8::Load(b + imag);
    (Float8::Load(sum + real) + aReal * bReal - aImag * bImag).Store(sum + real);
    (Float8::Load(sum + imag) + aReal * bImag + aImag * bReal).Store(sum + imag);
  }
}

}  // namespace

void Convolver::Prepare(double sampleRate) {
  fft_ = Fft(2 * kConvolverBlock);
  capacity_ = MaxImpulsePartitions(sampleRate);
  for (Channel& channel : channels_) channel.history.Resize(capacity_ * BlockSpectrum::kFloats);
  fadeCoefficient_ = OnePoleCoefficient(kFadeSeconds, sampleRate);
  Reset();
}

void Convolver::Reset() {
  Empty();
  takesMixAtOnce_ = true;
}

// The spectra in the history stay as they are: a pastBlocks_ of 0 keeps them from being read, so
// emptying costs no pass over the ring. isEmpty_ spares the clearing when nothing has come in
// since.
void Convolver::Empty() {
  wetGain_ = delayedDryShare_ = 0;
  if (std::exchange(isEmpty_, true)) return;
  for (Channel& channel : channels_) {
    channel.input = {};
    channel.output = {};
    channel.sum = {};
  }
  newest_ = pastBlocks_ = summedBlocks_ = position_ = 0;
  hasOutput_ = false;
}

void Convolver::Process(const ImpulseSpectrum* impulse, float mix, StereoSpan audio) {
  mix = Clamp01(mix);
  if (std::exchange(takesMixAtOnce_, false)) {
    wetGain_ = mix;
    delayedDryShare_ = mix > 0 ? 1 : 0;
  }
  // The glides only come near 0, so thresholds decide when the fade is over.
  const bool fadedOut = mix <= 0 && wetGain_ <= kSilentWetGain && delayedDryShare_ <= kSilentDryShare;
  if (fadedOut || !impulse || impulse->PartitionCount() < 1) {
    if (!passesDry_) audio.Clear();
    return Empty();
  }

  isEmpty_ = false;
  for (int offset = 0; offset < audio.frames;) {
    // A slice ends at the block's end at the latest: at position_ 500, 100 frames are done as 12
    // and then 88.
    const int frames = std::min(audio.frames - offset, kConvolverBlock - position_);
    Exchange(mix, audio.Slice(offset, frames));
    SumOlderPartitions(*impulse);
    if (position_ == kConvolverBlock) FinishBlock(*impulse);
    offset += frames;
  }
}

void Convolver::Exchange(float mix, StereoSpan audio) {
  for (int i = 0; i < audio.frames; ++i, ++position_) {
    // Until the first block is through there is nothing to fade to.
    if (hasOutput_) {
      wetGain_ = Approach(wetGain_, mix, fadeCoefficient_);
      delayedDryShare_ = Approach(delayedDryShare_, mix > 0 ? 1.0f : 0.0f, fadeCoefficient_);
    }
    for (int side = 0; side < 2; ++side) {
      Channel& channel = channels_[side];
      float& sample = audio.Channel(side)[i];
      const float input = channel.input[kConvolverBlock + position_] = FiniteOrZero(sample);
      const float wet = channel.output[position_] * wetGain_;
      sample = passesDry_ ? Lerp(input, channel.input[position_], delayedDryShare_) * (1 - wetGain_) + wet : wet;
    }
  }
}

// Only the first partition needs the block that is still filling. The others are summed as it fills, so that no call
// bears the whole cost.
void Convolver::SumOlderPartitions(const ImpulseSpectrum& impulse) {
  // With 4 partitions, 3 past blocks and position_ 256, 3 * 256 / 512 makes 1 product due; at 512
  // all 3 are, so FinishBlock finds the sums complete.
  const int due = std::min(impulse.PartitionCount() - 1, pastBlocks_) * position_ / kConvolverBlock;
  while (summedBlocks_ < due) {
    const int age = ++summedBlocks_;
    for (int side = 0; side < 2; ++side)
      ComplexMultiplyAdd(channels_[side].sum.data(), History(side, age), impulse.Partition(side, age));
  }
}

void Convolver::FinishBlock(const ImpulseSpectrum& impulse) {
  for (int side = 0; side < 2; ++side) {
    Channel& channel = channels_[side];
    BlockSpectrum::Transform(fft_, channel.input.data(), History(side, 0));
    ComplexMultiplyAdd(channel.sum.data(), History(side, 0), impulse.Partition(side, 0));

    std::array<Fft::Bin, BlockSpectrum::kBins> bins;
    for (int k = 0; k < BlockSpectrum::kBins; ++k)
      bins[k] = {channel.sum[k], channel.sum[BlockSpectrum::kPaddedBins + k]};
    std::array<float, 2 * kConvolverBlock> signal;
    fft_.Inverse(bins.data(), signal.data());

    // The first half of the result has wrapped round and is of no use.
    std::copy_n(&signal[kConvolverBlock], kConvolverBlock, channel.output.begin());
    // The current block becomes the previous one, which the next transform needs and the delayed
    // dry signal is read from.
    std::copy_n(&channel.input[kConvolverBlock], kConvolverBlock, channel.input.begin());
    channel.sum = {};
  }
  newest_ = (newest_ + 1) % capacity_;
  // One place of the ring belongs to the current block, so at most capacity_ - 1 past ones are
  // valid.
  pastBlocks_ = std::min(pastBlocks_ + 1, capacity_ - 1);
  summedBlocks_ = position_ = 0;
  hasOutput_ = true;
}

float* Convolver::History(int channel, int blocksAgo) {
  // Adding capacity_ keeps the index from going negative: with 4 places, newest_ 1 and 3 blocks
  // ago it is (1 + 4 - 3) % 4 = 2.
  return &channels_[channel].history[(newest_ + capacity_ - blocksAgo) % capacity_ * BlockSpectrum::kFloats];
}

}  // namespace kvnode
