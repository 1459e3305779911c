// The changes that wait for a commit. They outlive a lock, a later verify and ReadyToBoot.
#pragma once

#include "fpr/record.h"
#include "fpr/sensor.h"
#include "fpr/service.h"

// In the order of the requests, but for the deletes that were sent early. Only the routines below
// may add or free their nodes.
extern FprRecord* FprPendingWriteList;
extern FprRecord* FprPendingDeleteList;

// Appends a change for the verified reader to one of the two lists; a BufferSize of 0 gives a node
// without data. With secure storage the key slot changes at once. On an error nothing has changed.
[[nodiscard]] EFI_STATUS FprQueueRecord(FprRecord** List, FprRecordKind Kind, UINT32 Index,
                                        const VOID* Buffer, UINT32 BufferSize);

// Whether a change of this id is queued, or has been committed since the last verify. If so,
// FprUnlockedRecordList no longer tells what the reader will hold.
bool FprIsRecordTouched(UINT32 Id);

// Notes that a commit has changed the reader's record of this id.
VOID FprNoteCommitted(UINT32 Id);

// Starts a new unlock: whatever is queued now comes from an earlier one.
VOID FprCarryOverChanges();

// Wipes and drops the changes that would spoil a good record: those queued for another reader, and
// sealed writes that no longer unseal. Sets Lost unless a later request had replaced each of them.
// Fails, leaving the write queued, when the pool or the cipher fails its test.
[[nodiscard]] EFI_STATUS FprDropStaleChanges(bool& Lost);

// Hands the reader each delete that a write of its id follows, unless it has accepted it before.
// They stay queued: should the write be dropped after all, their slots have yet to be cleared.
[[nodiscard]] EFI_STATUS FprSendEarlyDeletes(FprSensorProtocol* Sensor);

// Hands the reader the rest of the deletes, if there are any.
[[nodiscard]] EFI_STATUS FprSendOtherDeletes(FprSensorProtocol* Sensor);

// Clears the slots of the queued deletes, but for those that a committed write has taken since.
// Queuing did so too, but loading the storage again brings the deleted credentials back.
VOID FprClearDeletedSlots();

// Wipes and frees a list that the reader has accepted.
VOID FprRetireChanges(FprRecord** List);
