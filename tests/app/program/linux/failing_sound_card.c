/* A stereo output at 48 kHz, for the ALSA library, that plays in real time and then fails as its configuration says:

     pcm.!default { type failing fault "underrun" after 24000 }
     ctl.!default { type failing }

   After the frames of `after` have played, the fault is one of:
     underrun     the device runs dry once, and is prepared again as usual
     unprepared   it runs dry, and every preparation after it fails
     broken_pipe  every write fails with a broken pipe while the device says it runs
     gone         the device is unplugged
   The control has no elements: it is there because a device is found through the card's control. */

#include <alsa/asoundlib.h>
#include <alsa/control_external.h>
#include <alsa/pcm_external.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

enum Fault { kUnderrun, kUnprepared, kBrokenPipe, kGone };

static const char* const kFaultNames[] = {"underrun", "unprepared", "broken_pipe", "gone"};

typedef struct {
  snd_pcm_ioplug_t io;
  enum Fault fault;
  snd_pcm_uframes_t after;
  int struck;              /* the fault has come */
  int timer;               /* wakes a waiting writer every millisecond */
  struct timespec started; /* of the frames played since the last start */
  snd_pcm_uframes_t written, played, playedBefore;
} Card;

static snd_pcm_uframes_t FramesSince(const struct timespec* start, unsigned rate) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const double seconds = (double)(now.tv_sec - start->tv_sec) + (double)(now.tv_nsec - start->tv_nsec) * 1e-9;
  return (snd_pcm_uframes_t)(seconds * rate);
}

static int Start(snd_pcm_ioplug_t* io) {
  Card* card = io->private_data;
  clock_gettime(CLOCK_MONOTONIC, &card->started);
  card->playedBefore = card->played;
  return 0;
}

static int Stop(snd_pcm_ioplug_t* io) {
  (void)io;
  return 0;
}

static int Prepare(snd_pcm_ioplug_t* io) {
  Card* card = io->private_data;
  if (card->struck && card->fault == kUnprepared) return -EIO;
  card->written = card->played = card->playedBefore = 0;
  return 0;
}

/* Plays in real time, but never more than was written: the device waits rather than runs dry by itself. */
static snd_pcm_sframes_t Pointer(snd_pcm_ioplug_t* io) {
  Card* card = io->private_data;
  if (io->state == SND_PCM_STATE_RUNNING) {
    snd_pcm_uframes_t played = card->playedBefore + FramesSince(&card->started, io->rate);
    card->played = played < card->written ? played : card->written;
  }
  if (!card->struck && card->played >= card->after) {
    card->struck = 1;
    if (card->fault == kUnderrun || card->fault == kUnprepared) return -EPIPE;
  }
  return (snd_pcm_sframes_t)(card->played % io->buffer_size);
}

static snd_pcm_sframes_t Transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas, snd_pcm_uframes_t offset,
                                  snd_pcm_uframes_t size) {
  Card* card = io->private_data;
  (void)areas;
  (void)offset;
  if (card->struck && card->fault == kBrokenPipe) return -EPIPE;
  if (card->struck && card->fault == kGone) {
    snd_pcm_ioplug_set_state(io, SND_PCM_STATE_DISCONNECTED);
    return -ENODEV;
  }
  card->written += size;
  return (snd_pcm_sframes_t)size;
}

static int PollRevents(snd_pcm_ioplug_t* io, struct pollfd* descriptors, unsigned count, unsigned short* revents) {
  Card* card = io->private_data;
  uint64_t expirations;
  (void)descriptors;
  (void)count;
  if (read(card->timer, &expirations, sizeof expirations) < 0) {
    /* nothing had expired */
  }
  *revents = POLLOUT;
  return 0;
}

static int Close(snd_pcm_ioplug_t* io) {
  Card* card = io->private_data;
  close(card->timer);
  free(card);
  return 0;
}

static const snd_pcm_ioplug_callback_t kCallbacks = {
    .start = Start,
    .stop = Stop,
    .pointer = Pointer,
    .transfer = Transfer,
    .prepare = Prepare,
    .poll_revents = PollRevents,
    .close = Close,
};

static int Constrain(snd_pcm_ioplug_t* io) {
  static const unsigned kAccess[] = {SND_PCM_ACCESS_RW_INTERLEAVED, SND_PCM_ACCESS_RW_NONINTERLEAVED};
  static const unsigned kFormats[] = {SND_PCM_FORMAT_FLOAT_LE};
  int error;
  if ((error = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 2, kAccess)) < 0 ||
      (error = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 1, kFormats)) < 0 ||
      (error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, 2, 2)) < 0 ||
      (error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, 48000, 48000)) < 0 ||
      (error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64 * 8, 8192 * 8)) < 0 ||
      (error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 16)) < 0)
    return error;
  return 0;
}

SND_PCM_PLUGIN_DEFINE_FUNC(failing) {
  snd_config_iterator_t i, next;
  enum Fault fault = kUnderrun;
  long after = 0;
  (void)root;
  if (stream != SND_PCM_STREAM_PLAYBACK) return -ENOENT;
  snd_config_for_each(i, next, conf) {
    snd_config_t* entry = snd_config_iterator_entry(i);
    const char* key;
    const char* text;
    if (snd_config_get_id(entry, &key) < 0) continue;
    if (strcmp(key, "fault") == 0 && snd_config_get_string(entry, &text) == 0) {
      for (unsigned f = 0; f < sizeof kFaultNames / sizeof *kFaultNames; ++f)
        if (strcmp(text, kFaultNames[f]) == 0) fault = (enum Fault)f;
    } else if (strcmp(key, "after") == 0) {
      snd_config_get_integer(entry, &after);
    }
  }

  Card* card = calloc(1, sizeof *card);
  if (!card) return -ENOMEM;
  card->fault = fault;
  card->after = (snd_pcm_uframes_t)after;
  card->timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  const struct itimerspec millisecond = {{0, 1000000}, {0, 1000000}};
  timerfd_settime(card->timer, 0, &millisecond, NULL);
  card->io.version = SND_PCM_IOPLUG_VERSION;
  card->io.name = "failing sound card";
  card->io.callback = &kCallbacks;
  card->io.private_data = card;
  card->io.poll_fd = card->timer;
  card->io.poll_events = POLLIN;
  int error = snd_pcm_ioplug_create(&card->io, name, stream, mode);
  if (error < 0) {
    close(card->timer);
    free(card);
    return error;
  }
  if ((error = Constrain(&card->io)) < 0) {
    snd_pcm_ioplug_delete(&card->io);
    return error;
  }
  *pcmp = card->io.pcm;
  return 0;
}

SND_PCM_PLUGIN_SYMBOL(failing);

static int ElementCount(snd_ctl_ext_t* ext) {
  (void)ext;
  return 0;
}

static int ElementList(snd_ctl_ext_t* ext, unsigned offset, snd_ctl_elem_id_t* id) {
  (void)ext;
  (void)offset;
  (void)id;
  return -EINVAL;
}

static snd_ctl_ext_key_t FindElement(snd_ctl_ext_t* ext, const snd_ctl_elem_id_t* id) {
  (void)ext;
  (void)id;
  return SND_CTL_EXT_KEY_NOT_FOUND;
}

static int ElementAttributes(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, int* type, unsigned* access, unsigned* count) {
  (void)ext;
  (void)key;
  (void)type;
  (void)access;
  (void)count;
  return -EINVAL;
}

static void CloseControl(snd_ctl_ext_t* ext) { free(ext); }

static const snd_ctl_ext_callback_t kControlCallbacks = {
    .close = CloseControl,
    .elem_count = ElementCount,
    .elem_list = ElementList,
    .find_elem = FindElement,
    .get_attribute = ElementAttributes,
};

SND_CTL_PLUGIN_DEFINE_FUNC(failing) {
  (void)root;
  (void)conf;
  snd_ctl_ext_t* ext = calloc(1, sizeof *ext);
  if (!ext) return -ENOMEM;
  ext->version = SND_CTL_EXT_VERSION;
  ext->card_idx = 0;
  strcpy(ext->id, "failing");
  strcpy(ext->driver, "failing");
  strcpy(ext->name, "Failing");
  strcpy(ext->longname, "Failing sound card");
  strcpy(ext->mixername, "Failing");
  ext->poll_fd = -1;
  ext->callback = &kControlCallbacks;
  const int error = snd_ctl_ext_create(ext, name, mode);
  if (error < 0) {
    free(ext);
    return error;
  }
  *handlep = ext->handle;
  return 0;
}

SND_CTL_PLUGIN_SYMBOL(failing);
