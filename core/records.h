// The four record operations. Each answers FPR_RESULT_NOT_UNLOCKED unless a finger is verified.
#pragma once

#include "fpr/service.h"

// Reads a credential as the last verify released it. Kind 1 tries kind 2 first.
FPR_RESULT EFIAPI FprGetRecord(FprServiceProtocol* This, UINTN Ignored1, FprRecordKind Kind,
                               UINT32 Index, UINTN Ignored2, VOID* Buffer, UINT32 BufferSize);

// Both queue a change, unless there is nothing to change. The last request for a record wins.
FPR_RESULT EFIAPI FprSetRecord(FprServiceProtocol* This, UINTN Ignored, FprRecordKind Kind,
                               UINT32 Index, const VOID* Buffer, UINT32 BufferSize);
FPR_RESULT EFIAPI FprDeleteRecord(FprServiceProtocol* This, UINTN Ignored, FprRecordKind Kind,
                                  UINT32 Index);

// Hands the verified reader the deletes that a write of their id follows, then the writes, then the
// other deletes. What fails stays queued. A stale change is dropped, and makes the result an error
// once the rest is done.
FPR_RESULT EFIAPI FprCommitRecords(FprServiceProtocol* This);
