#pragma once
// The platform's exception hierarchy. Every error the system raises is one of these, thrown by
// value and caught by reference. Each class knows its own name (scripts and error reports show
// it) and can be cloned, so an exception caught in one place can be stored and raised again.

#include "platform/rtl/types.h"

#include <QByteArray>
#include <exception>
#include <memory>

namespace orv {

class Exception : public std::exception {
public:
  explicit Exception(String message = {}) : FMessage(std::move(message)) {}
  ~Exception() override = default;

  const String& Message() const { return FMessage; }
  void SetMessage(const String& message) { FMessage = message; FWhat.clear(); }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int context) { FHelpContext = context; }

  virtual String ClassName() const { return QStringLiteral("Exception"); }
  // True when this exception is of the class named (or derives from it); case-insensitive.
  virtual bool InheritsFrom(const String& className) const;
  virtual Exception* Clone() const { return new Exception(*this); }
  [[noreturn]] virtual void Raise() const { throw *this; }

  const char* what() const noexcept override;

private:
  String FMessage;
  int FHelpContext = 0;
  mutable QByteArray FWhat;
};

// Declares an exception class deriving from Base with the usual constructors.
#define ORV_DECLARE_EXCEPTION(Name, Base)                                                 \
  class Name : public Base {                                                             \
  public:                                                                                \
    using Base::Base;                                                                    \
    String ClassName() const override { return QStringLiteral(#Name); }                  \
    bool InheritsFrom(const String& className) const override {                          \
      return className.compare(QLatin1String(#Name), Qt::CaseInsensitive) == 0 ||        \
             Base::InheritsFrom(className);                                              \
    }                                                                                    \
    Exception* Clone() const override { return new Name(*this); }                        \
    [[noreturn]] void Raise() const override { throw *this; }                            \
  };

// The silent abort: reported nowhere, it just unwinds.
ORV_DECLARE_EXCEPTION(EAbort, Exception)
ORV_DECLARE_EXCEPTION(EConvertError, Exception)
ORV_DECLARE_EXCEPTION(EVariantError, Exception)
ORV_DECLARE_EXCEPTION(EVariantInvalidOpError, EVariantError)
ORV_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)
ORV_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError)
ORV_DECLARE_EXCEPTION(EVariantInvalidArgError, EVariantError)
ORV_DECLARE_EXCEPTION(EVariantBadVarTypeError, EVariantError)
ORV_DECLARE_EXCEPTION(EVariantBadIndexError, EVariantError)
ORV_DECLARE_EXCEPTION(EVariantNotAnArrayError, EVariantError)
ORV_DECLARE_EXCEPTION(EVariantArrayCreateError, EVariantError)
ORV_DECLARE_EXCEPTION(EVariantDispatchError, EVariantError)
ORV_DECLARE_EXCEPTION(EListError, Exception)
ORV_DECLARE_EXCEPTION(EStringListError, Exception)
ORV_DECLARE_EXCEPTION(EStreamError, Exception)
ORV_DECLARE_EXCEPTION(EFOpenError, EStreamError)
ORV_DECLARE_EXCEPTION(EFCreateError, EStreamError)
ORV_DECLARE_EXCEPTION(EReadError, EStreamError)
ORV_DECLARE_EXCEPTION(EWriteError, EStreamError)
ORV_DECLARE_EXCEPTION(EFilerError, EStreamError)
ORV_DECLARE_EXCEPTION(EClassNotFound, EFilerError)
ORV_DECLARE_EXCEPTION(EParserError, Exception)
ORV_DECLARE_EXCEPTION(EComponentError, Exception)
ORV_DECLARE_EXCEPTION(EPropertyError, Exception)
ORV_DECLARE_EXCEPTION(EPropertyConvertError, Exception)
ORV_DECLARE_EXCEPTION(EIniFileException, Exception)
ORV_DECLARE_EXCEPTION(EInOutError, Exception)
ORV_DECLARE_EXCEPTION(EIntError, Exception)
ORV_DECLARE_EXCEPTION(EDivByZero, EIntError)
ORV_DECLARE_EXCEPTION(ERangeError, EIntError)
ORV_DECLARE_EXCEPTION(EIntOverflow, EIntError)
ORV_DECLARE_EXCEPTION(EMathError, Exception)
ORV_DECLARE_EXCEPTION(EInvalidOp, EMathError)
ORV_DECLARE_EXCEPTION(EZeroDivide, EMathError)
ORV_DECLARE_EXCEPTION(EOverflow, EMathError)
ORV_DECLARE_EXCEPTION(EUnderflow, EMathError)
ORV_DECLARE_EXCEPTION(EInvalidCast, Exception)
ORV_DECLARE_EXCEPTION(EInvalidPointer, Exception)
ORV_DECLARE_EXCEPTION(EOutOfMemory, Exception)
ORV_DECLARE_EXCEPTION(EAccessViolation, Exception)
ORV_DECLARE_EXCEPTION(EInvalidOperation, Exception)
ORV_DECLARE_EXCEPTION(ENotSupportedException, Exception)
ORV_DECLARE_EXCEPTION(EOleError, Exception)
ORV_DECLARE_EXCEPTION(EOleException, EOleError)
ORV_DECLARE_EXCEPTION(EOleSysError, EOleError)
ORV_DECLARE_EXCEPTION(EAbstractError, Exception)

// Raises the exception held (a clone), keeping its class.
[[noreturn]] inline void RaiseClone(const Exception& e) { e.Raise(); }

}  // namespace orv
