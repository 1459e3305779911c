// Looking records up.
#pragma once

#include "fpr/record.h"
#include "fpr/service.h"

// The first node with this id, or NULL.
const FprRecord* FprFindNode(const FprRecord* List, UINT32 Id);

// How many bytes of a reader's node may be read: none without data, whatever size it declares.
inline UINT32 FprDataSize(const FprRecord& Node) {
  return Node.Data != nullptr ? Node.Size : 0;
}

// Gives out a credential of the last verify: as much of a plain record as fits, or the
// FprSecretSize bytes behind a sealed one. EFI_NOT_FOUND means that the verified finger has no such
// credential; any other error leaves that open.
[[nodiscard]] EFI_STATUS FprFindRecord(FprRecordKind Kind, UINT32 Index, VOID* Buffer,
                                       UINT32 BufferSize);

// Whether the last verify released this very content, trailing zeros aside. False when in doubt.
bool FprIsRecordUnchanged(FprRecordKind Kind, UINT32 Index, const VOID* Buffer, UINT32 BufferSize);
