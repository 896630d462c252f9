#pragma once
// TMachineProc: a host routine that scripts call (a registered method, a property getter or
// setter, a library routine). It is code plus the object it runs on, comparable and copyable,
// and it receives the running machine, through which it reads its arguments and returns its
// result (see TatVirtualMachine's host-call interface).
//
//   DefineMethod("Add", 1, tkInteger, nullptr, MachineProc<&TatClassesLibrary::__TListAdd>(this));
//   TMachineProc(+[](void*, TatVirtualMachine* AMachine) { ... }, nullptr);

namespace orv {

class TatVirtualMachine;

struct TMachineProc {
  using TCode = void (*)(void* AData, TatVirtualMachine* AMachine);

  TCode Code = nullptr;
  void* Data = nullptr;

  constexpr TMachineProc() = default;
  constexpr TMachineProc(TCode ACode, void* AData) : Code(ACode), Data(AData) {}

  constexpr bool Assigned() const { return Code != nullptr; }
  explicit constexpr operator bool() const { return Code != nullptr; }
  void operator()(TatVirtualMachine* AMachine) const { Code(Data, AMachine); }

  friend constexpr bool operator==(const TMachineProc&, const TMachineProc&) = default;
};

namespace detail {
template <class> struct TMachineProcClass;
template <class C> struct TMachineProcClass<void (C::*)(TatVirtualMachine*)> { using Type = C; };

template <auto AMethod>
void MachineProcThunk(void* AData, TatVirtualMachine* AMachine) {
  using C = typename TMachineProcClass<decltype(AMethod)>::Type;
  (static_cast<C*>(AData)->*AMethod)(AMachine);
}
}  // namespace detail

// Binds a member function `void C::Name(TatVirtualMachine*)` to an object of C (or a subclass).
template <auto AMethod>
TMachineProc MachineProc(typename detail::TMachineProcClass<decltype(AMethod)>::Type* AObject) {
  return TMachineProc(&detail::MachineProcThunk<AMethod>, AObject);
}

}  // namespace orv
