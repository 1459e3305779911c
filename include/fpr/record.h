// The record lists that travel between the driver and the reader drivers.
#pragma once

#include "uefi/types.h"

// One node of a record list. In a list that a reader returns, every node and every data buffer is
// a pool allocation of its own and becomes the driver's. A list passed to a reader stays the
// driver's.
struct FprRecord {
  FprRecord* Next;
  UINT32 Id;
  UINT32 Size;
  VOID* Data;
};
static_assert(sizeof(FprRecord) == 24 && offsetof(FprRecord, Id) == 8);
static_assert(offsetof(FprRecord, Size) == 12 && offsetof(FprRecord, Data) == 16);

// What the status query asks for. The credential id in a query's result is below it.
constexpr UINT32 FprRecordIdAny = 0xFF;
// Four bytes, of which the first is the enrolled index of a finger.
constexpr UINT32 FprRecordIdFingerIndex = 0x100;
// A finger's payload: bytes that only the reader interprets, and that sealed records are made of.
constexpr UINT32 FprRecordIdPayload = 0x101;
// What the reader wants published in "TavrinFprPayload".
constexpr UINT32 FprRecordIdVariablePayload = 0x102;

// The size that every queued node declares to a reader without FprCapSizedRecords.
constexpr UINT32 FprFixedRecordSize = 12;

// Wraps, and different pairs can share an id.
constexpr UINT32 FprCredentialId(UINT32 Kind, UINT32 Index) {
  return Kind + Index - 1;
}
