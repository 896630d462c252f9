// The ImgList wrappers that are not mechanical.

#include "bindings/imglist_library.h"

namespace orv {

// CreateSize builds the class the script named, of that image size.
void TatImgListLibrary::__TCustomImageListCreateSize(TatVirtualMachine* M) {
  const TClass ref = binding::ClassToBuild(M, TCustomImageList::StaticClass());
  M->ReturnOutputArg(ObjectToVar(
      TCustomImageList::CreateSize(ref, binding::ArgInteger(M, 0), binding::ArgInteger(M, 1))));
}

}  // namespace orv
