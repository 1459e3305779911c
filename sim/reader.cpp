#include "sim/reader.h"

#include "platform/memory.h"
#include "platform/pool.h"

// A list under construction, as the driver will want to free it.
struct ListBuilder {
  FprRecord* Head = nullptr;
  FprRecord** Tail = &Head;
  bool OutOfMemory = false;
};

static VOID Append(ListBuilder& Builder, UINT32 Id, const VOID* Data, UINT32 Size) {
  auto* Node = static_cast<FprRecord*>(FprAllocateZero(sizeof(FprRecord)));
  if (Node == nullptr) {
    Builder.OutOfMemory = true;
    return;
  }
  *Node = {.Id = Id, .Size = Size, .Data = FprAllocateCopy(Data, Size)};
  Builder.OutOfMemory |= Size != 0 && Node->Data == nullptr;
  *Builder.Tail = Node;
  Builder.Tail = &Node->Next;
}

static EFI_STATUS Finish(ListBuilder& Builder, FprRecord** List) {
  if (Builder.OutOfMemory) {
    FprFreeRecordList(&Builder.Head);
    return EFI_OUT_OF_RESOURCES;
  }
  *List = Builder.Head;
  return EFI_SUCCESS;
}

SimPayload SimMakePayload(const SimReader& Reader, UINT32 Finger, UINT32 Id) {
  SimPayload Payload;
  UINT32 State = Reader.ReaderValue * 65537 + Finger * 1031 + Id;
  for (UINT8& Byte : Payload.Bytes) {
    State = State * 1664525 + 1013904223;
    Byte = static_cast<UINT8>(State >> 24);
  }
  return Payload;
}

static VOID AppendPayload(ListBuilder& Builder, const SimReader& Reader, UINT32 Finger, UINT32 Id) {
  SimPayload Payload = SimMakePayload(Reader, Finger, Id);
  Append(Builder, Id, &Payload, sizeof Payload);
  FprWipe(&Payload, sizeof Payload);
}

static SimReader& AsReader(FprSensorProtocol* This) {
  return *static_cast<SimReader*>(This);
}

static SimRecord* Find(SimReader& Reader, UINT32 Finger, UINT32 Id) {
  for (SimRecord& Record : Reader.Flash.Records[Finger]) {
    if (Record.Used && Record.Id == Id) {
      return &Record;
    }
  }
  return nullptr;
}

static SimRecord* FindOrClaim(SimReader& Reader, UINT32 Finger, UINT32 Id) {
  if (SimRecord* Record = Find(Reader, Finger, Id)) {
    return Record;
  }
  for (SimRecord& Record : Reader.Flash.Records[Finger]) {
    if (!Record.Used) {
      return &Record;
    }
  }
  return nullptr;
}

static EFI_STATUS FlashWritten(SimReader& Reader) {
  if (Reader.OnFlashWrite != nullptr) {
    Reader.OnFlashWrite(Reader);
  }
  return EFI_SUCCESS;
}

static EFI_STATUS EFIAPI GetCapabilities(FprSensorProtocol* This, FprSensorCapabilities* Caps) {
  *Caps = AsReader(This).Caps;
  return EFI_SUCCESS;
}

// Erases the records. The fingers stay enrolled, as there is no way to enrol them again.
static EFI_STATUS EFIAPI Reset(FprSensorProtocol* This) {
  FprWipe(&AsReader(This).Flash, sizeof(SimReaderFlash));
  return FlashWritten(AsReader(This));
}

// One triple for each finger that has the record; for FprRecordIdAny, one for every finger.
static EFI_STATUS EFIAPI Query(FprSensorProtocol* This, UINT32* Word, FprRecord** List) {
  static constexpr SimRecord Empty = {};
  SimReader& Reader = AsReader(This);
  ListBuilder Builder;
  UINT32 Triples = 0;
  for (UINT32 Finger = 0; Finger < SimFingerCount; ++Finger) {
    const SimRecord* Record = *Word == FprRecordIdAny ? &Empty : Find(Reader, Finger, *Word);
    if (Record != nullptr) {
      Append(Builder, FprRecordIdFingerIndex, &Finger, sizeof Finger);
      AppendPayload(Builder, Reader, Finger, FprRecordIdPayload);
      Append(Builder, Record->Id, Record->Data, Record->Size);
      ++Triples;
    }
  }
  *Word = Triples;
  return Finish(Builder, List);
}

static EFI_STATUS EFIAPI Verify(FprSensorProtocol* This, UINT32, UINT32, UINTN, UINTN, UINT8,
                                UINT32* Matched, FprRecord** List) {
  SimReader& Reader = AsReader(This);
  if (Reader.OnCapture != nullptr) {
    Reader.OnCapture(Reader);
  }
  if (Reader.Finger >= SimFingerCount) {
    return EFI_NOT_FOUND;
  }

  ListBuilder Builder;
  if (Reader.Caps & FprCapSecureStorage) {
    AppendPayload(Builder, Reader, Reader.Finger, FprRecordIdPayload);
    AppendPayload(Builder, Reader, Reader.Finger, FprRecordIdVariablePayload);
  }
  for (const SimRecord& Record : Reader.Flash.Records[Reader.Finger]) {
    if (Record.Used) {
      Append(Builder, Record.Id, Record.Data, Record.Size);
    }
  }
  *Matched = Reader.Finger;
  return Finish(Builder, List);
}

static EFI_STATUS EFIAPI Lock(FprSensorProtocol*) {
  return EFI_SUCCESS;
}

static EFI_STATUS EFIAPI WriteRecords(FprSensorProtocol* This, UINT32 Finger, FprRecord* List) {
  SimReader& Reader = AsReader(This);
  if (Finger >= SimFingerCount) {
    return EFI_INVALID_PARAMETER;
  }
  for (const FprRecord* Node = List; Node != nullptr; Node = Node->Next) {
    SimRecord* Record = FindOrClaim(Reader, Finger, Node->Id);
    if (Record == nullptr || Node->Size > sizeof Record->Data) {
      return EFI_OUT_OF_RESOURCES;
    }
    *Record = {.Used = true, .Id = Node->Id};
    if (Node->Data != nullptr) {
      Record->Size = Node->Size;
      CopyMem(Record->Data, Node->Data, Node->Size);
    }
  }
  return FlashWritten(Reader);
}

// Takes the record from every finger.
static EFI_STATUS EFIAPI DeleteRecords(FprSensorProtocol* This, FprRecord* List) {
  SimReader& Reader = AsReader(This);
  for (const FprRecord* Node = List; Node != nullptr; Node = Node->Next) {
    for (UINT32 Finger = 0; Finger < SimFingerCount; ++Finger) {
      if (SimRecord* Record = Find(Reader, Finger, Node->Id)) {
        *Record = {};
      }
    }
  }
  return FlashWritten(Reader);
}

VOID SimInitReader(SimReader& Reader) {
  Reader.GetCapabilities = GetCapabilities;
  Reader.Reset = Reset;
  Reader.Query = Query;
  Reader.Verify = Verify;
  Reader.Lock = Lock;
  Reader.WriteRecords = WriteRecords;
  Reader.DeleteRecords = DeleteRecords;
}
