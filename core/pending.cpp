#include "core/pending.h"

#include "core/key_slots.h"
#include "core/record_list.h"
#include "core/unlock.h"
#include "platform/memory.h"
#include "platform/pool.h"

// A node of the pending lists. Readers see only the FprRecord.
struct FprChange : FprRecord {
  FprReader Reader;
  FprRecordKind Kind;  // With Index, names the key slot, which the id alone does not.
  UINT32 Index;
  UINT32 Length;  // Of the content, where Size is what the node declares.
  UINT32 Serial;  // Orders the requests across both lists.
  bool Sent;      // A delete that the reader has accepted ahead of a write.
};

static constexpr FprRecordKind KindWithoutSlot = 0;

FprRecord* FprPendingWriteList;
FprRecord* FprPendingDeleteList;

static UINT32 NextSerial;
static UINT32 FirstSerialOfUnlock;

// The ids committed since the last verify. Not in the pool, because commits can go on after
// ReadyToBoot. Once there are too many to hold, every id counts as one of them.
static constexpr UINT32 MaxCommittedIds = 32;
static UINT32 CommittedIds[MaxCommittedIds];
static UINT32 CommittedCount;

static FprChange& AsChange(FprRecord* Node) {
  return *static_cast<FprChange*>(Node);
}

// The data buffer holds the whole content, and at least as much as the node declares.
static UINT32 Capacity(const FprChange& Change) {
  return Change.Length > Change.Size ? Change.Length : Change.Size;
}

// Unlinks, wipes and frees the node that Link points to.
static VOID Discard(FprRecord** Link) {
  FprChange& Change = AsChange(*Link);
  *Link = Change.Next;
  FprFreeSecure(Change.Data, Capacity(Change));
  FprFreeSecure(&Change, sizeof Change);
}

[[nodiscard]] static EFI_STATUS FillChange(FprChange& Change, const VOID* Buffer,
                                           UINT32 BufferSize) {
  const bool Sealed = FprHasSecureStorage(Change.Reader);
  Change.Length = Sealed && BufferSize != 0 ? FprUnlockedPayloadSize : BufferSize;
  Change.Size = Change.Reader.Caps & FprCapSizedRecords ? Change.Length : FprFixedRecordSize;

  if (BufferSize == 0) {
    return Sealed ? FprClearSlot(Change.Kind, Change.Index) : EFI_SUCCESS;
  }
  Change.Data = FprAllocateZero(Capacity(Change));
  if (Change.Data == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  if (Sealed) {
    return FprSealSlotData(Change.Kind, Change.Index, Buffer, BufferSize, Change.Data,
                           Change.Length);
  }
  CopyMem(Change.Data, Buffer, BufferSize);
  return EFI_SUCCESS;
}

EFI_STATUS FprQueueRecord(FprRecord** List, FprRecordKind Kind, UINT32 Index, const VOID* Buffer,
                          UINT32 BufferSize) {
  auto* Change = static_cast<FprChange*>(FprAllocateZero(sizeof(FprChange)));
  if (Change == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  Change->Id = FprCredentialId(Kind, Index);
  Change->Reader = FprVerifiedReader;
  Change->Kind = Kind;
  Change->Index = Index;
  Change->Serial = NextSerial++;

  FprRecord** Link = List;
  while (*Link != nullptr) {
    Link = &(*Link)->Next;
  }
  *Link = Change;

  const EFI_STATUS Status = FillChange(*Change, Buffer, BufferSize);
  if (EFI_ERROR(Status)) {
    Discard(Link);
  }
  return Status;
}

static bool WasCommitted(UINT32 Id) {
  for (UINT32 I = 0; I < CommittedCount; ++I) {
    if (CommittedIds[I] == Id) {
      return true;
    }
  }
  return CommittedCount == MaxCommittedIds;
}

VOID FprNoteCommitted(UINT32 Id) {
  if (!WasCommitted(Id)) {
    CommittedIds[CommittedCount++] = Id;
  }
}

bool FprIsRecordTouched(UINT32 Id) {
  return FprFindNode(FprPendingWriteList, Id) != nullptr ||
         FprFindNode(FprPendingDeleteList, Id) != nullptr || WasCommitted(Id);
}

VOID FprCarryOverChanges() {
  CommittedCount = 0;
  FirstSerialOfUnlock = NextSerial;
}

// Whether the list holds a later request for the same id.
static bool IsFollowed(const FprChange& Change, FprRecord* List) {
  for (FprRecord* Node = List; Node != nullptr; Node = Node->Next) {
    if (Node->Id == Change.Id && AsChange(Node).Serial > Change.Serial) {
      return true;
    }
  }
  return false;
}

// EFI_SECURITY_VIOLATION for a stale change; any other error leaves that open.
[[nodiscard]] static EFI_STATUS TestChange(const FprChange& Change, bool IsWrite) {
  const bool Sealed = FprHasSecureStorage(Change.Reader);
  if (!FprIsSameReader(Change.Reader, FprVerifiedReader) ||
      Sealed != FprHasSecureStorage(FprVerifiedReader)) {
    return EFI_SECURITY_VIOLATION;
  }
  if (!Sealed || !IsWrite) {
    return EFI_SUCCESS;
  }
  const FprKeySlot* Slot = FprFindSlot(Change.Kind, Change.Index);
  if (Slot == nullptr) {
    return EFI_SECURITY_VIOLATION;  // The storage has been released, and the key with it.
  }
  return Change.Serial < FirstSerialOfUnlock
             ? FprTestSealedRecord(*Slot, Change.Data, Change.Length)
             : EFI_SUCCESS;
}

[[nodiscard]] static EFI_STATUS DropStale(FprRecord** List, bool& Lost) {
  const bool IsWrite = List == &FprPendingWriteList;
  for (FprRecord** Link = List; *Link != nullptr;) {
    FprChange& Change = AsChange(*Link);
    const EFI_STATUS Status = TestChange(Change, IsWrite);
    if (!EFI_ERROR(Status)) {
      Link = &Change.Next;
      continue;
    }
    if (Status != EFI_SECURITY_VIOLATION) {
      return Status;
    }
    Lost |= !IsFollowed(Change, FprPendingWriteList) && !IsFollowed(Change, FprPendingDeleteList);
    Discard(Link);
  }
  return EFI_SUCCESS;
}

EFI_STATUS FprDropStaleChanges(bool& Lost) {
  const EFI_STATUS Status = DropStale(&FprPendingWriteList, Lost);
  return EFI_ERROR(Status) ? Status : DropStale(&FprPendingDeleteList, Lost);
}

EFI_STATUS FprSendEarlyDeletes(FprSensorProtocol* Sensor) {
  for (FprRecord** Link = &FprPendingDeleteList; *Link != nullptr;) {
    FprChange& Delete = AsChange(*Link);
    if (Delete.Sent || !IsFollowed(Delete, FprPendingWriteList)) {
      Link = &Delete.Next;
      continue;
    }
    FprRecord Request = {.Id = Delete.Id, .Size = Delete.Size};
    const EFI_STATUS Status = Sensor->DeleteRecords(Sensor, &Request);
    if (EFI_ERROR(Status)) {
      return Status;
    }
    // To the front, so that the unsent ones remain a list for the reader.
    Delete.Sent = true;
    *Link = Delete.Next;
    Delete.Next = FprPendingDeleteList;
    FprPendingDeleteList = &Delete;
  }
  return EFI_SUCCESS;
}

EFI_STATUS FprSendOtherDeletes(FprSensorProtocol* Sensor) {
  FprRecord* Unsent = FprPendingDeleteList;
  while (Unsent != nullptr && AsChange(Unsent).Sent) {
    Unsent = Unsent->Next;
  }
  return Unsent != nullptr ? Sensor->DeleteRecords(Sensor, Unsent) : EFI_SUCCESS;
}

VOID FprClearDeletedSlots() {
  for (FprRecord* Node = FprPendingDeleteList; Node != nullptr; Node = Node->Next) {
    (void)FprClearSlot(AsChange(Node).Kind, AsChange(Node).Index);
  }
}

// The slot is now this write's, so an earlier delete must no longer clear it.
static VOID TakeSlot(const FprChange& Write) {
  const FprKeySlot* Slot = FprFindSlot(Write.Kind, Write.Index);
  for (FprRecord* Node = FprPendingDeleteList; Node != nullptr; Node = Node->Next) {
    FprChange& Delete = AsChange(Node);
    if (Delete.Serial < Write.Serial && FprFindSlot(Delete.Kind, Delete.Index) == Slot) {
      Delete.Kind = KindWithoutSlot;
    }
  }
}

VOID FprRetireChanges(FprRecord** List) {
  while (*List != nullptr) {
    if (List == &FprPendingWriteList) {
      TakeSlot(AsChange(*List));
    }
    FprNoteCommitted((*List)->Id);
    Discard(List);
  }
}
