// Variant arrays: creation, bounds, element access and resizing.

#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"
#include "platform/rtl/variant_internal.h"

#include <sys/mman.h>

#include <cstdlib>
#include <memory>
#include <new>

namespace orv {

using namespace variant_detail;

// Blocks from this size on are placed on huge-page boundaries and advised as such.
constexpr size_t HugePage = size_t(2) << 20;
constexpr size_t LargeBlock = 2 * HugePage;

// The size alone picks the source: below LargeBlock (4 MiB) the ordinary heap, from there on
// aligned_alloc. FreeElementBlock repeats the same test, so both must keep using the same
// threshold.
void* AllocateElementBlock(size_t ABytes) {
  if (ABytes < LargeBlock) return ::operator new(ABytes);
  // Rounds up to whole huge pages, since aligned_alloc wants a size that is a multiple of the
  // alignment: 5 MiB becomes 6 MiB. The mask works because HugePage is a power of two.
  const size_t rounded = (ABytes + HugePage - 1) & ~(HugePage - 1);
  void* block = std::aligned_alloc(HugePage, rounded);
  if (!block) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
  madvise(block, rounded, MADV_HUGEPAGE);  // advice only: without it, ordinary pages
#endif
  return block;
}

// ABytes must be the size the block was requested with, not the rounded one: it tells which of the
// two allocators the block goes back to.
void FreeElementBlock(void* ABlock, size_t ABytes) noexcept {
  if (ABytes < LargeBlock)
    ::operator delete(ABlock);
  else
    std::free(ABlock);
}

namespace {

// Far above any script's needs, far below what would exhaust memory (32 bytes per element).
constexpr int64_t kMaxElements = int64_t(1) << 26;
constexpr int kMaxDims = 64;

// Codes outside this list, those of custom kinds included, make VarArrayCreate fail.
bool IsValidElementType(TVarType Type) {
  switch (Type) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varOleStr:
    case varDispatch:
    case varError:
    case varBoolean:
    case varVariant:
    case varUnknown:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64: return true;
    default: return false;
  }
}

// A fresh element of the array's type: zero, empty text, False, no object or Empty.
Variant InitialElement(TVarType Type) {
  switch (Type) {
    case varVariant: return Variant();
    case varError: return Variant::FromError(0);
    case varDispatch: return Variant(static_cast<IDispatch*>(nullptr));
    case varUnknown: return Variant::FromUnknown(nullptr);
    default: return VarAsType(Variant(), Type);
  }
}

// Read access: follows references and leaves a shared block shared. Code that changes elements or
// bounds goes through UniqueArrayData instead.
const TVarArrayData& ArrayData(const Variant& V) {
  const Variant& v = V.Deref();
  if (!v.IsArray()) VarInvalidArgError();
  return *VariantAccess::Array(v);
}

// The array of V, made V's own (copied when shared) because it is about to change.
TVarArrayData& UniqueArrayData(Variant& V) {
  Variant& v = V.Deref();
  if (!v.IsArray()) VarInvalidArgError();
  // A reference to the pointer inside the Variant, so that assigning the copy below makes V hold
  // it.
  TVarArrayData*& data = VariantAccess::Array(v);
  if (data->RefCount.load(std::memory_order_acquire) != 1) {
    auto* copy = new TVarArrayData;
    copy->ElementType = data->ElementType;
    copy->Bounds = data->Bounds;
    copy->Elements = data->Elements;
    // Other holders may have let go since the count was read; whoever takes it to zero deletes the
    // old block.
    if (data->RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete data;
    data = copy;
  }
  return *data;
}

// Turns one index per dimension into a position in Elements. With bounds 1..3 and 0..1, indices
// (2, 1) give (2 - 1) * 1 + (1 - 0) * 3 = 4.
size_t ElementOffset(const TVarArrayData& Data, std::span<const int> Indices) {
  if (Indices.size() != Data.Bounds.size()) VarBadIndexError();
  size_t offset = 0, stride = 1;
  for (size_t d = 0; d < Indices.size(); ++d) {
    const TVarArrayBound& b = Data.Bounds[d];
    // Widened first, because the difference of two ints can overflow an int.
    int64_t i = int64_t(Indices[d]) - b.LowBound;
    if (i < 0 || i >= b.ElementCount) VarBadIndexError();
    offset += size_t(i) * stride;
    stride *= size_t(b.ElementCount);
  }
  return offset;
}

// Dim counts from 1, the Bounds vector from 0.
const TVarArrayBound& Bound(const TVarArrayData& Data, int Dim) {
  if (Dim < 1 || Dim > int(Data.Bounds.size())) VarBadIndexError();
  return Data.Bounds[Dim - 1];
}

Variant MakeArray(TVarArrayData* Data) {
  Variant v;
  VariantAccess::SetArray(v, Data, Data->ElementType);
  return v;
}

}  // namespace

Variant VarArrayCreate(std::span<const int> Bounds, TVarType ElementType) {
  // Bounds holds a low and a high bound for each dimension, hence the even length: {1, 3, 0, 1}
  // makes 3 by 2, six elements.
  if (Bounds.empty() || Bounds.size() % 2 != 0 || Bounds.size() / 2 > kMaxDims)
    VarArrayCreateError();
  if (!IsValidElementType(ElementType)) VarArrayCreateError();
  // Held by unique_ptr until the end, so an exception on the way frees the unfinished block.
  auto data = std::make_unique<TVarArrayData>();
  data->ElementType = ElementType;
  int64_t total = 1;
  for (size_t i = 0; i < Bounds.size(); i += 2) {
    // A high bound one below the low bound gives a count of 0, an empty dimension, which is
    // accepted; anything lower is refused.
    int64_t count = int64_t(Bounds[i + 1]) - Bounds[i] + 1;
    if (count < 0 || count > kMaxElements) VarArrayCreateError();
    total *= count;
    // Checked after every factor: total and count each stay within 2^26, so the next product is at
    // most 2^52 and fits.
    if (total > kMaxElements) VarArrayCreateError();
    data->Bounds.push_back({Bounds[i], int(count)});
  }
  data->Elements.assign(size_t(total), InitialElement(ElementType));
  return MakeArray(data.release());
}

Variant VarArrayCreate(std::initializer_list<int> Bounds, TVarType ElementType) {
  return VarArrayCreate(std::span<const int>(Bounds.begin(), Bounds.size()), ElementType);
}

Variant VarArrayOf(std::span<const Variant> Values) {
  if (int64_t(Values.size()) > kMaxElements) VarArrayCreateError();
  auto data = std::make_unique<TVarArrayData>();
  data->ElementType = varVariant;
  data->Bounds.push_back({0, int(Values.size())});
  data->Elements.reserve(Values.size());
  // Stores the value a reference leads to, not the reference, so later changes to the source
  // variable don't show in the array.
  for (const Variant& v : Values) data->Elements.push_back(v.Deref());
  return MakeArray(data.release());
}

Variant VarArrayOf(std::initializer_list<Variant> Values) {
  return VarArrayOf(std::span<const Variant>(Values.begin(), Values.size()));
}

// Gives 0 for a value that is no array, where Variant::ArrayDimCount raises an error.
int VarArrayDimCount(const Variant& A) {
  const Variant& v = A.Deref();
  return v.IsArray() ? int(VariantAccess::Array(v)->Bounds.size()) : 0;
}

int VarArrayLowBound(const Variant& A, int Dim) { return Bound(ArrayData(A), Dim).LowBound; }

// An empty dimension reports one below its low bound, as with 0..-1.
int VarArrayHighBound(const Variant& A, int Dim) {
  const TVarArrayBound& b = Bound(ArrayData(A), Dim);
  return b.LowBound + b.ElementCount - 1;
}

// Only the last dimension changes. An array of 1..3 by 0..1 given HighBound 3 has stride 3 and
// count 4, so it grows from 6 to 12 elements and the first six keep their places.
void VarArrayRedim(Variant& A, int HighBound) {
  TVarArrayData& data = UniqueArrayData(A);
  TVarArrayBound& last = data.Bounds.back();
  int64_t count = int64_t(HighBound) - last.LowBound + 1;
  if (count < 0) VarBadIndexError();
  int64_t stride = 1;
  for (size_t d = 0; d + 1 < data.Bounds.size(); ++d) stride *= data.Bounds[d].ElementCount;
  if (count > kMaxElements || stride * count > kMaxElements) VarArrayCreateError();
  data.Elements.resize(size_t(stride * count), InitialElement(data.ElementType));
  // Set after the resize, so a failed allocation leaves the old count standing.
  last.ElementCount = int(count);
}

int Variant::ArrayDimCount() const { return int(ArrayData(*this).Bounds.size()); }
int Variant::ArrayLowBound(int Dim) const { return VarArrayLowBound(*this, Dim); }
int Variant::ArrayHighBound(int Dim) const { return VarArrayHighBound(*this, Dim); }

Variant Variant::GetElement(std::span<const int> Indices) const {
  const TVarArrayData& data = ArrayData(*this);
  return data.Elements[ElementOffset(data, Indices)];
}

void Variant::PutElement(std::span<const int> Indices, const Variant& Value) {
  // Convert before touching the array, so a failed conversion changes nothing.
  const TVarType type = ArrayData(*this).ElementType;
  // Also takes its own copy of Value before the array can be copied or written, which matters when
  // Value is itself an element of it.
  Variant element = type == varVariant ? Value.Deref() : VarAsType(Value, type);
  TVarArrayData& data = UniqueArrayData(*this);
  data.Elements[ElementOffset(data, Indices)] = std::move(element);
}

// Makes the array unshared first, since the caller may write through the reference. Nothing
// converts such a write to the element type, as PutElement would. A later resize can move the
// elements and leave the reference dangling.
Variant& Variant::ElementRef(std::span<const int> Indices) {
  TVarArrayData& data = UniqueArrayData(*this);
  return data.Elements[ElementOffset(data, Indices)];
}

// A view in storage order, first dimension fastest; it owns nothing and lasts only as long as the
// element block stays in place.
std::span<const Variant> Variant::ArrayElements() const {
  const TVarArrayData& data = ArrayData(*this);
  return std::span<const Variant>(data.Elements.data(), data.Elements.size());
}

}  // namespace orv
