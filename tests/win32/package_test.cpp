// The installable folder as a user receives it: the DLL's version resource as the file's
// properties show it, the capture sound and the user guide.
#include <windows.h>

#include <mmsystem.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Win32TestSupport.h"

namespace quib::wintest {
namespace {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

/// The DLL's version resource, read through the calls Explorer's properties page uses.
class VersionResource {
 public:
  explicit VersionResource(const std::string& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) return;
    block_.resize(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block_.data())) block_.clear();
  }

  const VS_FIXEDFILEINFO* Fixed() const {
    void* value = nullptr;
    UINT length = 0;
    if (block_.empty() || !VerQueryValueA(block_.data(), "\\", &value, &length) ||
        length < sizeof(VS_FIXEDFILEINFO))
      return nullptr;
    return static_cast<const VS_FIXEDFILEINFO*>(value);
  }

  /// A StringFileInfo value in the first translation the resource names; "" when missing.
  std::string String(const char* name) const {
    struct Translation {
      WORD language, code_page;
    };
    void* value = nullptr;
    UINT length = 0;
    if (block_.empty() ||
        !VerQueryValueA(block_.data(), "\\VarFileInfo\\Translation", &value, &length) ||
        length < sizeof(Translation))
      return {};
    const auto* translation = static_cast<const Translation*>(value);
    char key[96];
    std::snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\%s", translation->language,
                  translation->code_page, name);
    if (!VerQueryValueA(block_.data(), key, &value, &length) || length == 0) return {};
    const char* text = static_cast<const char*>(value);
    return std::string(text, strnlen(text, length));
  }

 private:
  std::vector<char> block_;
};

/// "a.b.c.d" as the fixed part holds it: (a << 16 | b, c << 16 | d).
std::pair<DWORD, DWORD> FixedVersion(const char* dotted) {
  unsigned part[4] = {};
  EXPECT_EQ(std::sscanf(dotted, "%u.%u.%u.%u", &part[0], &part[1], &part[2], &part[3]), 4) << dotted;
  return {part[0] << 16 | part[1], part[2] << 16 | part[3]};
}

TEST(Package, TheDllCarriesTheProjectVersionInItsProperties) {
  const VersionResource resource(PluginPath());
  const VS_FIXEDFILEINFO* fixed = resource.Fixed();
  ASSERT_NE(fixed, nullptr) << "no version resource in " << PluginPath();
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const auto [high, low] = FixedVersion(QUIB_VERSION);
  EXPECT_EQ(fixed->dwFileVersionMS, high);
  EXPECT_EQ(fixed->dwFileVersionLS, low);
  EXPECT_EQ(fixed->dwProductVersionMS, high);
  EXPECT_EQ(fixed->dwProductVersionLS, low);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  struct Value {
    const char* name;
    std::string expected;
  };
  const Value values[] = {
      {"FileVersion", QUIB_VERSION},
      {"ProductVersion", QUIB_VERSION},
      {"ProductName", "QuibVault"},
      {"FileDescription", "QuibVault clipboard history plugin"},
      {"OriginalFilename", "QuibVault.dll"},
  };
  for (const Value& value : values) EXPECT_EQ(resource.String(value.name), value.expected) << value.name;
}

TEST(Package, TheHostHearsTheVersionTheFileCarries) {
  LoadedPlugin plugin;
  plugin.DoInit();
  char buffer[512] = {};
  ASSERT_EQ(plugin.GetStrVal("versionstring", buffer), 1);
  EXPECT_EQ(std::string(buffer), VersionResource(PluginPath()).String("ProductVersion"));
  EXPECT_STREQ(buffer, QUIB_VERSION);
}

/// A little-endian field of a byte string; zero past its end.
std::uint32_t Field(const std::string& bytes, std::size_t offset, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width && offset + i < bytes.size(); ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
  return value;
}

/// The format and samples of a RIFF WAVE file found by the system's own RIFF reader, the one
/// the wave player parses a sound with.
struct ParsedWave {
  bool ok = false;
  PCMWAVEFORMAT format{};
  std::vector<std::int16_t> samples;
};

ParsedWave ParseWithMmio(std::string bytes) {
  ParsedWave parsed;
  MMIOINFO memory{};
  memory.fccIOProc = FOURCC_MEM;
  memory.pchBuffer = bytes.data();
  memory.cchBuffer = static_cast<LONG>(bytes.size());
  HMMIO file = mmioOpenA(nullptr, &memory, MMIO_READ);
  if (!file) return parsed;
  MMCKINFO riff{}, chunk{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR) {
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR &&
        chunk.cksize >= sizeof parsed.format &&
        mmioRead(file, reinterpret_cast<HPSTR>(&parsed.format), sizeof parsed.format) ==
            static_cast<LONG>(sizeof parsed.format) &&
        mmioAscend(file, &chunk, 0) == MMSYSERR_NOERROR) {
      chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
      if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR) {
        parsed.samples.resize(chunk.cksize / 2);
        const LONG wanted = static_cast<LONG>(parsed.samples.size() * 2);
        parsed.ok = chunk.cksize % 2 == 0 &&
                    mmioRead(file, reinterpret_cast<HPSTR>(parsed.samples.data()), wanted) == wanted;
      }
    }
  }
  mmioClose(file, 0);
  return parsed;
}

TEST(Package, TheCaptureSoundIsAShortSoftWave) {
  const std::string bytes = ReadWholeFile(PluginDir() + "default.wav");
  ASSERT_GT(bytes.size(), 44u) << PluginDir() << "default.wav";
  EXPECT_LT(bytes.size(), 50u * 1024u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(Field(bytes, 4, 4), bytes.size() - 8) << "the RIFF size must cover the whole file";
  EXPECT_EQ(bytes.substr(8, 4), "WAVE");

  const ParsedWave wave = ParseWithMmio(bytes);
  ASSERT_TRUE(wave.ok) << "the system's RIFF reader finds no fmt and data chunks";
  EXPECT_EQ(wave.format.wf.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(wave.format.wf.nChannels, 1);
  EXPECT_EQ(wave.format.wf.nSamplesPerSec, 22050u);
  EXPECT_EQ(wave.format.wBitsPerSample, 16);
  EXPECT_EQ(wave.format.wf.nBlockAlign, 2);
  EXPECT_EQ(wave.format.wf.nAvgBytesPerSec, 44100u);

  ASSERT_FALSE(wave.samples.empty());
  const double seconds = static_cast<double>(wave.samples.size()) / 22050;
  EXPECT_GE(seconds, 0.15);
  EXPECT_LE(seconds, 0.3);
  int peak = 0;
  for (std::int16_t sample : wave.samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
  EXPECT_LT(peak, 32767 / 2) << "a sound heard at every copy stays well below full scale";
  EXPECT_GT(peak, 32767 / 20) << "and is still heard";
  // A sound that starts or stops away from zero clicks.
  constexpr int kSilent = 32767 / 100;
  EXPECT_LE(std::abs(static_cast<int>(wave.samples.front())), kSilent);
  EXPECT_LE(std::abs(static_cast<int>(wave.samples.back())), kSilent);

  // NOTE: a machine without a wave output device (Wine under Xvfb with no sound card: ALSA
  // finds none) makes sndPlaySoundA return FALSE for any sound, so the play is checked only
  // where a device exists; the system's RIFF reader above parses the file as the player would.
  if (waveOutGetNumDevs() > 0) {
    EXPECT_TRUE(sndPlaySoundA(bytes.data(), SND_MEMORY | SND_NODEFAULT | SND_SYNC));
  }
}

TEST(Package, TheGuideIsOneFileThatNamesEveryCommand) {
  const std::string guide = ReadWholeFile(PluginDir() + "readme.html");
  ASSERT_FALSE(guide.empty()) << PluginDir() << "readme.html";
  for (const char* command :
       {"qv `", "qv about", "qv help", "qv `p", "qv `pref", "qv `c", "qv `t", "qv `start", "qv `stop"})
    EXPECT_NE(guide.find(std::string("<code>") + command + "</code>"), std::string::npos) << command;
  // Only readme.html ships: the guide may lean on no picture, script or style sheet beside it.
  for (const char* reference : {"<img", "<script", "<link", "src="})
    EXPECT_EQ(guide.find(reference), std::string::npos) << reference;
}

}  // namespace
}  // namespace quib::wintest
