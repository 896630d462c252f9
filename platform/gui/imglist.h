#pragma once
// Image lists: equally sized images (a mask folded into each image's alpha) for menus, buttons,
// tool bars and the list controls, drawn normal, disabled, blended or with an overlay. Other
// objects learn of changes through change links.
//
// Handles are numbers of the handle table (no system image list exists): the list's Handle
// names the list, GetImageBitmap and GetMaskBitmap bitmaps the list keeps. A ColorDepth below
// 32 bits holds fewer colours and an on/off mask. ShareImages is kept for scripts. There are no
// program resources: GetResource loads from files only (lrFromFile), ResourceLoad and
// ResInstLoad answer False.

#include "platform/gui/controls.h"
#include "platform/gui/graphics.h"

#include <QImage>
#include <memory>
#include <vector>

class QWidget;

namespace orv {

class TBitmap;
class TStream;
class TIcon;
class TCustomImageList;

ORV_ENUM(TDrawingStyle, dsFocus, dsSelected, dsNormal, dsTransparent)
ORV_ENUM(TImageType, itImage, itMask)
ORV_ENUM(TResType, rtBitmap, rtCursor, rtIcon)
ORV_ENUM(TLoadResource, lrDefaultColor, lrDefaultSize, lrFromFile, lrMap3DColors, lrTransparent,
         lrMonoChrome)
using TLoadResources = TSet<TLoadResource>;
ORV_ENUM(TColorDepth, cdDefault, cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit)
// An overlay slot (0 .. 14).
using TOverlay = uint8_t;

// Told of every change of the image list it is registered with.
class TChangeLink : public TObject {
  ORV_CLASS(TChangeLink, TObject)
public:
  TChangeLink() = default;
  ~TChangeLink() override;

  TCustomImageList* Sender() const { return FSender; }
  void SetSender(TCustomImageList* Value) { FSender = Value; }
  virtual void Change();

  TNotifyEvent OnChange;

private:
  TCustomImageList* FSender = nullptr;
};

class TBaseImageList : public TComponent {
  ORV_CLASS(TBaseImageList, TComponent)
public:
  using TComponent::TComponent;
};

class TCustomImageList : public TBaseImageList {
  ORV_CLASS(TCustomImageList, TBaseImageList)
public:
  explicit TCustomImageList(TComponent* AOwner);
  ~TCustomImageList() override;
  // A list of the class Class without owner, with images of the given size.
  static TCustomImageList* CreateSize(TClass Class, int AWidth, int AHeight);

  void Assign(TPersistent* Source) override;

  int Count() const { return int(FImages.size()); }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { SetSize(Value, FHeight); }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { SetSize(FWidth, Value); }
  // A new size empties the list, as the images no longer fit.
  void SetSize(int AWidth, int AHeight);
  int AllocBy() const { return FAllocBy; }
  void SetAllocBy(int Value) { FAllocBy = Value; }
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  TColor BlendColor() const { return FBlendColor; }
  void SetBlendColor(TColor Value);
  TColorDepth ColorDepth() const { return FColorDepth; }
  // Existing images are brought down to the new depth.
  void SetColorDepth(TColorDepth Value);
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle Value);
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType Value);
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value);
  bool ShareImages() const { return FShareImages; }
  void SetShareImages(bool Value) { FShareImages = Value; }
  int Handle() const;
  // Takes a copy of the images (and their size and settings) of the list a handle names; 0
  // empties the list. EInvalidOperation for a number that names no image list.
  void SetHandle(int Value);
  bool HandleAllocated() const { return true; }
  // The images side by side, and their mask (white where an image is transparent), as bitmaps
  // the list keeps and makes anew at each call; 0 without images (or, for the mask, unmasked).
  int GetImageBitmap() const;
  int GetMaskBitmap() const;
  TPoint GetHotSpot() const { return {0, 0}; }

  // Adding cuts a bitmap wider than Width into as many images as fit and answers the index of
  // the first. Mask: white pixels are transparent. MaskColor: pixels of that colour are
  // (clDefault: the bitmap's bottom-left pixel).
  int Add(TBitmap* Image, TBitmap* Mask);
  int AddMasked(TBitmap* Image, TColor MaskColor);
  int AddIcon(TIcon* Image);
  int AddImage(TCustomImageList* Value, int Index);
  void AddImages(TCustomImageList* Value);
  void Insert(int Index, TBitmap* Image, TBitmap* Mask);
  void InsertMasked(int Index, TBitmap* Image, TColor MaskColor);
  void InsertIcon(int Index, TIcon* Image);
  void Replace(int Index, TBitmap* Image, TBitmap* Mask);
  void ReplaceMasked(int Index, TBitmap* NewImage, TColor MaskColor);
  void ReplaceIcon(int Index, TIcon* Image);
  // EInvalidOperation "Invalid ImageList Index" outside 0 .. Count-1.
  void Delete(int Index);
  void Move(int CurIndex, int NewIndex);
  void Clear();
  // Makes the image an overlay that DrawOverlay lays over another.
  bool Overlay(int ImageIndex, TOverlay Overlay);

  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
  void Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle,
            TImageType AImageType, bool Enabled = true);
  void DrawOverlay(TCanvas* Canvas, int X, int Y, int ImageIndex, TOverlay Overlay,
                   bool Enabled = true);
  // Fills Image with the image at Index on BkColor (white when clNone); False for a bad index.
  bool GetBitmap(int Index, TBitmap* Image) const;
  void GetIcon(int Index, TIcon* Image) const;
  // The image as it is held: premultiplied ARGB, transparent where masked.
  QImage Image(int Index) const;
  // Image(ImageIndex) with the image of Overlay laid over it (alone when no image is set for it).
  QImage OverlaidImage(int ImageIndex, TOverlay Overlay) const;

  bool FileLoad(TResType ResType, const String& Name, TColor MaskColor);
  bool GetResource(TResType ResType, const String& Name, int Width, TLoadResources LoadFlags,
                   TColor MaskColor);
  bool ResourceLoad(TResType ResType, const String& Name, TColor MaskColor);
  bool ResInstLoad(int Instance, TResType ResType, const String& Name, TColor MaskColor);

  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);
  void BeginUpdate();
  void EndUpdate();

  // The form-file data of the images: "OIL1", count, width, height, then a PNG strip.
  void ReadData(TStream& Stream);
  void WriteData(TStream& Stream) const;

  TNotifyEvent OnChange;

protected:
  void DefineProperties(TFiler* Filer) override;
  virtual void Change();

private:
  std::vector<QImage> Cut(const QImage& Source) const;
  int InsertImages(int Index, std::vector<QImage> Images);
  void ReplaceImage(int Index, QImage Image);
  void CheckIndex(int Index) const;
  QImage Styled(int Index, TDrawingStyle Style, TImageType Type, bool Enabled) const;
  QImage Strip() const;

  std::vector<QImage> FImages;
  std::vector<TChangeLink*> FLinks;
  int FOverlays[15];
  int FWidth = 16, FHeight = 16, FAllocBy = 4;
  TColor FBkColor = clNone, FBlendColor = clNone;
  TColorDepth FColorDepth = cdDeviceDependent;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  bool FMasked = true, FShareImages = false;
  int FUpdateCount = 0;
  bool FChanged = false;
  mutable std::unique_ptr<TBitmap> FImageBitmap, FMaskBitmap;
};

// An image list whose images can follow the mouse during a drag: a translucent window painted
// with the drag image, its hot spot on the point the drag reports.
class TDragImageList : public TCustomImageList {
  ORV_CLASS(TDragImageList, TCustomImageList)
public:
  explicit TDragImageList(TComponent* AOwner);
  ~TDragImageList() override;

  // Chooses the image that follows the mouse and where in it the mouse is; false for an index
  // outside the list.
  bool SetDragImage(int Index, int HotSpotX, int HotSpotY);
  // Starts showing the drag image at (X, Y) of the window Window (a control's handle; 0: the
  // screen). False without a drag image.
  bool BeginDrag(int Window, int X, int Y);
  // Moves the image so that its hot spot is at (X, Y) of the drag's window.
  bool DragMove(int X, int Y);
  // The image locks to another window: shown there at (XPos, YPos).
  bool DragLock(int Window, int XPos, int YPos);
  void DragUnlock();
  bool EndDrag();
  void ShowDragImage();
  void HideDragImage();
  TPoint GetHotSpot() const { return FDragHotspot; }
  TPoint DragHotspot() const { return FDragHotspot; }
  void SetDragHotspot(TPoint Value) { FDragHotspot = Value; }
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  bool Dragging() const { return FDragging; }
  int DragIndex() const { return FDragIndex; }
  // Where the image shows now (screen coordinates of its top-left corner) and whether it shows.
  TPoint DragImagePos() const;
  bool DragImageVisible() const;

private:
  TPoint ScreenPoint(int Window, int X, int Y) const;
  void PlaceImage(TPoint ScreenHotSpot);

  QWidget* FImageWindow = nullptr;
  int FDragIndex = -1;
  int FDragWindow = 0;
  TPoint FDragHotspot{};
  TCursor FDragCursor = crDefault;
  bool FDragging = false;
};

class TImageList : public TDragImageList {
  ORV_CLASS(TImageList, TDragImageList)
public:
  using TDragImageList::TDragImageList;
};

// Disabled look of an image: grey, lightened, alpha kept.
QImage DisabledImage(const QImage& Image);
// The image as a list of that depth holds it: below 32 bits fewer colours (16 standard ones,
// a 6x6x6 cube, 5 bits a channel; 24 bits keeps them) and a mask that is on or off.
QImage AtColorDepth(const QImage& Image, TColorDepth Depth);
// What a loader's flags do to a loaded picture: lrMap3DColors turns the standard greys into the
// button colours, lrMonoChrome makes every pixel black or white.
QImage WithLoadFlags(const QImage& Image, TLoadResources LoadFlags);

// Points ASlot at AValue, moving ALink's change registration and AOwner's free notification
// from the old list to the new one; False (nothing done) when ASlot already holds AValue.
bool ReplaceImageList(TCustomImageList*& ASlot, TCustomImageList* AValue, TChangeLink* ALink,
                      TComponent* AOwner);

void RegisterImageLists();

}  // namespace orv
