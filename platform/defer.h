#pragma once

template <typename Function>
struct FprScopeGuard {
  Function Run;
  ~FprScopeGuard() {
    Run();
  }
};
template <typename Function>
FprScopeGuard(Function) -> FprScopeGuard<Function>;

#define FPR_JOIN_TOKENS(A, B) A##B
#define FPR_JOIN(A, B) FPR_JOIN_TOKENS(A, B)

// Runs a statement when the enclosing scope ends, by whichever path.
#define FPR_DEFER(...) const FprScopeGuard FPR_JOIN(Deferred, __LINE__) = {[&] { __VA_ARGS__; }}
