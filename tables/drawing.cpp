// Office Drawing records: the BLIP store of the drawing group (globals) and
// the picture shapes of a sheet's drawing with their cell anchors. Pictures
// are optional extras of a table, so damage here drops pictures and never
// fails the import; every length is still checked before it is followed.

#include <array>
#include <cstring>
#include <functional>

#include "tables/workbook.h"

namespace velmaris::xls {
namespace {

constexpr std::uint16_t kDggContainer = 0xF000;
constexpr std::uint16_t kBStoreContainer = 0xF001;
constexpr std::uint16_t kSpContainer = 0xF004;
constexpr std::uint16_t kFbse = 0xF007;
constexpr std::uint16_t kFopt = 0xF00B;
constexpr std::uint16_t kClientAnchor = 0xF010;
constexpr std::uint16_t kBlipJpeg = 0xF01D;
constexpr std::uint16_t kBlipPng = 0xF01E;
constexpr std::uint16_t kBlipJpegCmyk = 0xF02A;
constexpr std::uint16_t kContainerVersion = 0xF;
constexpr std::uint16_t kPropBlip = 0x0104;  // pib: 1-based index into the BLIP store
constexpr std::uint16_t kPropIdMask = 0x3FFF;
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kFbseFixed = 36;
constexpr std::size_t kUidSize = 16;
constexpr int kMaxDepth = 16;

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::array<std::uint8_t, 3> kJpegStart = {0xFF, 0xD8, 0xFF};

struct Atom {
  std::uint16_t version = 0;
  std::uint16_t instance = 0;
  std::uint16_t type = 0;
  std::span<const std::uint8_t> body;
};

// Calls `visit` for each record in `data`; stops quietly at the first
// record whose length runs past the data.
void ForEachRecord(std::span<const std::uint8_t> data, const std::function<void(const Atom&)>& visit) {
  ByteCursor in(data);
  while (in.remaining() >= kHeaderSize) {
    Atom a;
    const std::uint16_t verInst = in.u16();
    a.version = verInst & 0xF;
    a.instance = verInst >> 4;
    a.type = in.u16();
    const std::uint32_t length = in.u32();
    if (length > in.remaining()) return;
    a.body = in.bytes(length);
    visit(a);
  }
}

template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> data, const std::array<std::uint8_t, N>& magic) {
  return data.size() >= N && std::memcmp(data.data(), magic.data(), N) == 0;
}

// The image bytes of a PNG or JPEG BLIP record; empty for other kinds and
// for bytes that do not start like their kind.
std::vector<std::uint8_t> BlipImage(const Atom& blip) {
  const bool png = blip.type == kBlipPng;
  const bool jpeg = blip.type == kBlipJpeg || blip.type == kBlipJpegCmyk;
  if (!png && !jpeg) return {};
  // An odd instance carries a second UID; then one tag byte precedes the image.
  const std::size_t skip = kUidSize * ((blip.instance & 1) ? 2 : 1) + 1;
  if (blip.body.size() <= skip) return {};
  const auto image = blip.body.subspan(skip);
  if (png ? !StartsWith(image, kPngSignature) : !StartsWith(image, kJpegStart)) return {};
  return {image.begin(), image.end()};
}

Blip ReadFbse(std::span<const std::uint8_t> body) {
  Blip blip;
  if (body.size() < kFbseFixed) return blip;
  const std::size_t nameLength = body[33];
  if (body.size() < kFbseFixed + nameLength) return blip;
  ForEachRecord(body.subspan(kFbseFixed + nameLength), [&](const Atom& embedded) {
    if (blip.data.empty()) blip.data = BlipImage(embedded);
  });
  return blip;
}

std::optional<PictureAnchor> ReadShape(std::span<const std::uint8_t> body) {
  PictureAnchor anchor;
  bool hasBlip = false, hasAnchor = false;
  ForEachRecord(body, [&](const Atom& a) {
    if (a.type == kFopt) {
      ByteCursor in(a.body);
      for (std::uint16_t i = 0; i < a.instance && in.remaining() >= 6; ++i) {
        const std::uint16_t id = in.u16();
        const std::uint32_t value = in.u32();
        if ((id & kPropIdMask) == kPropBlip) {
          anchor.blip = value;
          hasBlip = true;
        }
      }
    } else if (a.type == kClientAnchor && a.body.size() >= 18) {
      ByteCursor in(a.body);
      in.u16();  // move/size flags
      anchor.colLeft = in.u16();
      anchor.dxLeft = in.u16();
      anchor.rowTop = in.u16();
      anchor.dyTop = in.u16();
      anchor.colRight = in.u16();
      anchor.dxRight = in.u16();
      anchor.rowBottom = in.u16();
      anchor.dyBottom = in.u16();
      hasAnchor = true;
    }
  });
  if (!hasBlip || !hasAnchor) return std::nullopt;
  return anchor;
}

void CollectShapes(std::span<const std::uint8_t> data, int depth, std::vector<PictureAnchor>& out) {
  if (depth > kMaxDepth) return;
  ForEachRecord(data, [&](const Atom& a) {
    if (a.type == kSpContainer) {
      if (auto anchor = ReadShape(a.body)) out.push_back(*anchor);
    } else if (a.version == kContainerVersion) {
      CollectShapes(a.body, depth + 1, out);
    }
  });
}

}  // namespace

std::vector<Blip> ParseBlipStore(std::span<const std::uint8_t> drawingGroup) {
  std::vector<Blip> blips;
  ForEachRecord(drawingGroup, [&](const Atom& dgg) {
    if (dgg.type != kDggContainer) return;
    ForEachRecord(dgg.body, [&](const Atom& store) {
      if (store.type != kBStoreContainer) return;
      ForEachRecord(store.body, [&](const Atom& entry) {
        blips.push_back(entry.type == kFbse ? ReadFbse(entry.body) : Blip{});
      });
    });
  });
  return blips;
}

std::vector<PictureAnchor> ParsePictureAnchors(std::span<const std::uint8_t> drawing) {
  std::vector<PictureAnchor> anchors;
  CollectShapes(drawing, 0, anchors);
  return anchors;
}

}  // namespace velmaris::xls
