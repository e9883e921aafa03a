/*
 * Decodes PNG, JPEG and bitmap data into TGraphic objects and lets TPicture hold one of them.
 * TPngImage and TJPEGImage read a whole stream and keep the decoded DIB in their fBitmap. TPicture
 * chooses the graphic class from the bytes' signature or from a stored class name, loads the
 * graphic first and only then swaps it in and calls Changed. TIcon keeps 32-bit pixels and builds
 * its icon handle lazily, dropping it whenever the pixels change.
 */
#include "framework/Picture.h"

#include "framework/Streams.h"
#include "platform/JpegCodec.h"
#include "platform/PictureDecoder.h"
#include "platform/PngCodec.h"
#include "platform/WindowPaint.h"

const TClassInfo& TPngImage::StaticClassInfo() {
  static const TClassInfo info("TPngImage", &TPersistent::StaticClassInfo());
  return info;
}

void TPngImage::Draw(TCanvas& canvas, const TRect& rect) {
  if (fBitmap.Empty())
    return;
  // A plain opaque image uses the bitmap's own draw. Otherwise the DIB is blended by its alpha, or
  // keyed on the transparent color when it has no alpha.
  if (!HasAlpha() && !Transparent()) {
    fBitmap.Draw(canvas, rect);
    return;
  }
  DrawDibOn(canvas.Handle(), rect, *fBitmap.Dib(), Transparent() && !HasAlpha(),
            ColorToRGB(fBitmap.TransparentColor()), HasAlpha());
}

void TPngImage::LoadFromStream(TStream& stream) {
  const auto bytes = ReadStreamBytes(stream);
  fBitmap.SetDib(LoadPng(std::span<const std::uint8_t>(bytes)));
}

void TPngImage::Assign(const TPersistent& source) {
  if (const auto* p = dynamic_cast<const TPngImage*>(&source)) {
    fBitmap.Assign(p->fBitmap);
    SetTransparent(p->Transparent());
    return;
  }
  TPersistent::Assign(source);
}

const TClassInfo& TJPEGImage::StaticClassInfo() {
  static const TClassInfo info("TJPEGImage", &TPersistent::StaticClassInfo());
  return info;
}

void TJPEGImage::LoadFromStream(TStream& stream) {
  const auto bytes = ReadStreamBytes(stream);
  fBitmap.SetDib(LoadJpeg(std::span<const std::uint8_t>(bytes)));
}

void TJPEGImage::Assign(const TPersistent& source) {
  if (const auto* j = dynamic_cast<const TJPEGImage*>(&source)) {
    fBitmap.Assign(j->fBitmap);
    return;
  }
  TPersistent::Assign(source);
}

const TClassInfo& TPicture::StaticClassInfo() {
  static const TClassInfo info("TPicture", &TPersistent::StaticClassInfo());
  return info;
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  fGraphic = std::move(graphic);
  Changed();
}

TBitmap& TPicture::Bitmap() {
  // Asking for the bitmap replaces a PNG, JPEG or empty picture with a new empty TBitmap, so the
  // old image is lost; Changed fires only in that case.
  auto* b = dynamic_cast<TBitmap*>(fGraphic.get());
  if (!b) {
    fGraphic = std::make_unique<TBitmap>();
    b = static_cast<TBitmap*>(fGraphic.get());
    Changed();
  }
  return *b;
}

void TPicture::LoadFromBytes(std::span<const std::uint8_t> bytes) {
  TMemoryStream stream;
  // The bytes are copied into a memory stream for LoadFromStream. The rewind is needed because
  // writing leaves the position at the end.
  stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  std::unique_ptr<TGraphic> g;
  switch (DetectPictureKind(bytes)) {
    case TPictureKind::Png:
      g = std::make_unique<TPngImage>();
      break;
    case TPictureKind::Jpeg:
      g = std::make_unique<TJPEGImage>();
      break;
    default:
      g = std::make_unique<TBitmap>();  // BMP, or the decoder's "unknown format" error
      break;
  }
  // The graphic is loaded before SetGraphic, so if the load throws, the picture keeps its previous
  // graphic.
  g->LoadFromStream(stream);
  SetGraphic(std::move(g));
}

void TPicture::LoadFromFile(const std::string& path) {
  TFileStream file(path, fmOpenRead);
  const auto bytes = ReadStreamBytes(file);
  LoadFromBytes(bytes);
}

void TPicture::ReadData(std::span<const std::uint8_t> data) {
  if (data.empty()) {
    SetGraphic(nullptr);
    return;
  }
  // Stored data is a length byte, that many bytes of class name, then the graphic's own data. For
  // example, 7 followed by "TBitmap" gives n = 7, and the image bytes start at offset 8.
  const std::size_t n = data[0];
  if (n + 1 > data.size())
    throw EReadError("Picture data: the class name runs past the end");
  const std::string cls(reinterpret_cast<const char*>(data.data() + 1), n);
  std::unique_ptr<TGraphic> g;
  // Three stored names all load as TPngImage.
  if (cls == "TPngImage" || cls == "TPNGObject" || cls == "TPNGGraphic") {
    g = std::make_unique<TPngImage>();
  } else if (cls == "TJPEGImage") {
    g = std::make_unique<TJPEGImage>();
  } else if (cls == "TBitmap") {
    g = std::make_unique<TBitmap>();
  } else {
    throw EReadError("Picture data: unknown picture class '" + cls + "'");
  }
  TMemoryStream stream;
  // Only the bytes after the class name reach the loader.
  stream.Write(data.data() + 1 + n, static_cast<std::int64_t>(data.size() - 1 - n));
  stream.SetPosition(0);
  g->LoadFromStream(stream);
  SetGraphic(std::move(g));
}

void TPicture::Assign(const TPersistent& source) {
  if (const auto* p = dynamic_cast<const TPicture*>(&source)) {
    if (p == this)
      return;
    if (!p->fGraphic) {
      SetGraphic(nullptr);
      return;
    }
    std::unique_ptr<TGraphic> g;
    // The copy is made in the source's own class so that Assign copies like to like. Any other
    // graphic class is copied into a TBitmap.
    if (dynamic_cast<const TPngImage*>(p->fGraphic.get()))
      g = std::make_unique<TPngImage>();
    else if (dynamic_cast<const TJPEGImage*>(p->fGraphic.get()))
      g = std::make_unique<TJPEGImage>();
    else
      g = std::make_unique<TBitmap>();
    g->Assign(*p->fGraphic);
    SetGraphic(std::move(g));
    return;
  }
  // A bare graphic source is copied the same way, so the picture never shares the caller's object.
  if (const auto* g = dynamic_cast<const TGraphic*>(&source)) {
    std::unique_ptr<TGraphic> copy;
    if (dynamic_cast<const TPngImage*>(g))
      copy = std::make_unique<TPngImage>();
    else if (dynamic_cast<const TJPEGImage*>(g))
      copy = std::make_unique<TJPEGImage>();
    else
      copy = std::make_unique<TBitmap>();
    copy->Assign(*g);
    SetGraphic(std::move(copy));
    return;
  }
  TPersistent::Assign(source);
}

// --- TIcon ---------------------------------------------------------------------------------

const TClassInfo& TIcon::StaticClassInfo() {
  static const TClassInfo info("TIcon", &TPersistent::StaticClassInfo());
  return info;
}

TIcon::~TIcon() {
  if (fHandle)
    DestroyIcon(fHandle);
}

void TIcon::Changed() {
  // The cached handle is destroyed so that the next Handle call rebuilds it from the current
  // pixels.
  if (fHandle)
    DestroyIcon(fHandle);
  fHandle = nullptr;
  if (OnChange)
    OnChange();
}

void TIcon::Draw(TCanvas& canvas, const TRect& rect) {
  if (const TDib* dib = fBitmap.Dib())
    DrawDibOn(canvas.Handle(), rect, *dib, false, 0, true);
}

void TIcon::LoadFromStream(TStream& stream) {
  TBitmap loaded;
  loaded.LoadFromStream(stream);
  // Every icon is 32 bits with alpha; pictures without alpha become opaque.
  if (loaded.PixelFormat() != pf32bit) {
    // Each source pixel's three bytes are copied and alpha is set to 255. For example, pixel x = 2
    // reads from[6..8] and writes to[8..11].
    TBitmap opaque(loaded.Width(), loaded.Height(), pf32bit);
    for (int y = 0; y < loaded.Height(); ++y) {
      const std::uint8_t* from = loaded.ScanLine(y);
      std::uint8_t* to = opaque.ScanLine(y);
      for (int x = 0; x < loaded.Width(); ++x) {
        to[4 * x] = from[3 * x];
        to[4 * x + 1] = from[3 * x + 1];
        to[4 * x + 2] = from[3 * x + 2];
        to[4 * x + 3] = 255;
      }
    }
    fBitmap.Assign(opaque);
  } else {
    fBitmap.Assign(loaded);
  }
  Changed();
}

void TIcon::LoadFromBytes(std::span<const std::uint8_t> bytes) {
  TMemoryStream stream;
  stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TIcon::Assign(const TPersistent& source) {
  if (const auto* other = dynamic_cast<const TIcon*>(&source)) {
    fBitmap.Assign(other->fBitmap);
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

HICON TIcon::Handle() {
  // The handle is created on the first request and cached until Changed or the destructor frees
  // it. It stays null while there is no DIB.
  if (!fHandle && fBitmap.Dib())
    fHandle = CreateIconFromDib(*fBitmap.Dib());
  return fHandle;
}
