// A 64-bit digest of a stream of bytes, the same however the stream is cut into pieces: it
// ties the files beside the data file to the very bytes of the data file they were made with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quib {

/// Not a cryptographic hash: it tells apart files that differ by accident (another program's
/// rewrite, an older save), which is all a key to a file's contents needs here. Two lanes of
/// 8-byte words keep it well below the cost of reading the bytes.
class ContentDigest {
 public:
  void Update(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    total_ += size;
    if (pending_ != 0) {
      const std::size_t take = size < kBlock - pending_ ? size : kBlock - pending_;
      std::memcpy(block_ + pending_, bytes, take);
      pending_ += take;
      bytes += take;
      size -= take;
      if (pending_ < kBlock) return;
      Mix(block_);
      pending_ = 0;
    }
    for (; size >= kBlock; bytes += kBlock, size -= kBlock) Mix(bytes);
    std::memcpy(block_, bytes, size);
    pending_ = size;
  }
  void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }

  /// The digest of every byte given so far.
  std::uint64_t Value() const {
    std::uint64_t a = a_, b = b_;
    unsigned char last[kBlock] = {};
    std::memcpy(last, block_, pending_);
    Lane(a, Word(last));
    Lane(b, Word(last + 8));
    return Finish(a ^ Rotate(b, 29) ^ (total_ * kPrime3));
  }

  static std::uint64_t Of(std::string_view bytes) {
    ContentDigest digest;
    digest.Update(bytes);
    return digest.Value();
  }

 private:
  static constexpr std::size_t kBlock = 16;
  static constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
  static constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
  static constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;

  static std::uint64_t Rotate(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }
  static std::uint64_t Word(const unsigned char* p) {
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i) word = (word << 8) | p[i];
    return word;
  }
  static void Lane(std::uint64_t& lane, std::uint64_t word) {
    lane = Rotate(lane + word * kPrime2, 31) * kPrime1;
  }
  static std::uint64_t Finish(std::uint64_t x) {
    x ^= x >> 33;
    x *= kPrime2;
    x ^= x >> 29;
    x *= kPrime3;
    return x ^ (x >> 32);
  }
  void Mix(const unsigned char* block) {
    Lane(a_, Word(block));
    Lane(b_, Word(block + 8));
  }

  std::uint64_t a_ = kPrime1 + kPrime2;
  std::uint64_t b_ = kPrime2;
  std::uint64_t total_ = 0;
  unsigned char block_[kBlock] = {};
  std::size_t pending_ = 0;
};

}  // namespace quib
