/*
 * Builds the take steps, their wait sub-steps, the device conditions and the T-bar tracking
 * states, each from one X-macro list. It then checks at compile time each enumeration's size and a
 * few boundary ordinals, and sets how long a take allows each device condition. An added or
 * removed member changes a count and stops the build, so the lists, their logged names and the
 * ordinal ranges the machines use stay in step. The deadlines feed TkvTakeRecord::Wait, while
 * KvTakeWaitMet decides whether a condition was met in time.
 */
#pragma once
// The take machines' vocabulary: their steps, their wait sequences, the device
// conditions they wait for, and the T-bar tracking states. The member names are the
// ones the "ShowRoot" log writes, so each enumeration carries its name table
// (KvEnumName). Ordinals matter: stTake_Start, stSubTake_Nop and waitTake_Nothing (0)
// also mean idle, and the older families use states 1..31 and sub-states 1..13.

#include "kvEnum.h"

// The order of the X entries fixes each ordinal: stTake_Start comes first so it is 0, and an entry
// inserted before stTake_ReorderMain shifts it off 32 and breaks the static_assert below.
#define KV_TAKE_STATE(X)                 \
  X(stTake_Start)                        \
  X(stTake_End_PIP_TITLE_DoChangeByTBar) \
  X(stTake_EndDPIP_WaitInputs)           \
  X(stTake_CheckMoveActualBkgFrame)      \
  X(stTake_ActualBkgFrame)               \
  X(stTake_RemoveOldFrameAssignment)     \
  X(stTake_Logo)                         \
  X(stTake_CheckBackgroundToBlack)       \
  X(stTake_BackgroundToBlack)            \
  X(stTake_SwitchMatrixForBackground)    \
  X(stTake_CheckChangeBkg)               \
  X(stTake_ChangeBkgWhenNoEffect)        \
  X(stTake_ChangeBkgByTBar)              \
  X(stTake_RemoveOldLogoAssignment)      \
  X(stTake_TitleTranOut)                 \
  X(stTake_SwitchMatrixForTitle)         \
  X(stTake_Title)                        \
  X(stTake_Title_DoChange)               \
  X(stTake_Title_DoChangeByTBar)         \
  X(stTake_PipLiveTranOut)               \
  X(stTake_PipLiveOut_DoChangeByTBar)    \
  X(stTake_SwitchMatrixForPIPLive)       \
  X(stTake_PipLiveAccrNewPip)            \
  X(stTake_PipLiveTranIn)                \
  X(stTake_PipLiveIn_DoChangeByTBar)     \
  X(stTake_DPIP)                         \
  X(stTake_DPIP_DoChange)                \
  X(stTake_DPIP_TpoWaitFrame)            \
  X(stTake_DPIP_TranOut)                 \
  X(stTake_SwitchMatrixForDPIP)          \
  X(stTake_DPIP_SetPIPs)                 \
  X(stTake_DPIP_TranIn)                  \
  X(stTake_ReorderMain)                  \
  X(stTake_CheckLayerTransitionOut)      \
  X(stTake_SwitchMatrixForPreset)        \
  X(stTake_ReloadMain)                   \
  X(stTake_LayerTransitionOut)           \
  X(stTake_SwitchMatrixForLayers)        \
  X(stTake_LayerSwitchSource)            \
  X(stTake_LayerTransitionIn)            \
  X(stTake_Next)                         \
  X(stTake_End)

KV_ENUM(TTake_State, KV_TAKE_STATE)

#define KV_TAKE_SUBSTATE(X)                              \
  X(stSubTake_Nop)                                       \
  X(stSubTake_ChangeMainDuringEffect_WaitIchm)           \
  X(stSubTake_ChangeMainDuringEffect_WaitIchmTakeeva1)   \
  X(stSubTake_ChangePrevAndWaitTakeeva1_WaitIchp)        \
  X(stSubTake_ChangePrevAndWaitTakeeva1_WaitTakeeva1)    \
  X(stSubTake_ChangePrevThenTake_WaitEffon1)             \
  X(stSubTake_ChangePrevThenTake_WaitEffon0)             \
  X(stSubTake_ChangePrevThenTakeNoWait_WaitIchp)         \
  X(stSubTake_ChangePrevThenTakeNoWait_WaitIchpTakeeva1) \
  X(stSubTake_ChangePrevThenTakeNoWait_WaitIchpTbar1683) \
  X(stSubTake_ChangePrevOnSingles_WaitIchp)              \
  X(stSubTake_ChangePrevOnSingles_WaitTakeeva1)          \
  X(stSubTake_ChangePIP_WaitTakeeva0)                    \
  X(stSubTake_ChangePIP_WaitTakeeva1)                    \
  X(stSubTake_WaitPresetCopyStart)                       \
  X(stSubTake_WaitPresetCopyEnd)                         \
  X(stSubTake_WaitLayerCopyStart)                        \
  X(stSubTake_WaitLayerCopyEnd)                          \
  X(stSubTake_WaitTakeReady)                             \
  X(stSubTake_WaitTakeStart)                             \
  X(stSubTake_WaitTakeEnd)                               \
  X(stSubTake_WaitTBar)

KV_ENUM(TTake_SubState, KV_TAKE_SUBSTATE)

#define KV_TAKE_WAIT(X)            \
  X(waitTake_Nothing)              \
  X(waitTake_SwitchMatrix)         \
  X(waitTake_Started)              \
  X(waitTake_Ended)                \
  X(waitTake_Tpo)                  \
  X(waitTake_Ichm)                 \
  X(waitTake_Ichp)                 \
  X(waitTake_Singles_Ichp)         \
  X(waitTake_Takeeva0)             \
  X(waitTake_Takeeva1)             \
  X(waitTake_Singles_Takeeva1)     \
  X(waitTake_Ichp_Takeeva1)        \
  X(waitTake_Effon0)               \
  X(waitTake_Effon1)               \
  X(waitTake_Tbar16383)            \
  X(waitTake_Singles_Tbar16383)    \
  X(waitTake_Effon0_Tbar0)         \
  X(waitTake_Singles_Effon0_Tbar0) \
  X(waitTake_PresetCopyStarted)    \
  X(waitTake_PresetCopyEnded)      \
  X(waitTake_LayerCopyStarted)     \
  X(waitTake_LayerCopyEnded)

KV_ENUM(TTake_Wait, KV_TAKE_WAIT)

#define KV_TBAR_STATE(X)            \
  X(stTBar_wait_extremite)          \
  X(stTBar_wait_start)              \
  X(stTBar_moving_in_start_neutral) \
  X(stTBar_moving_in_active_area)   \
  X(stTBar_moving_in_end_neutral)

KV_ENUM(TTBarState, KV_TBAR_STATE)

static_assert(KvEnumCount<TTake_State>() == 42 && stTake_ReorderMain == 32 && stTake_End == 41);
// Sub-states 1..13 belong to the older families, so the first copy wait must stay at 14; the 22
// members run from stSubTake_Nop (0) to stSubTake_WaitTBar (21).
static_assert(KvEnumCount<TTake_SubState>() == 22 && stSubTake_WaitPresetCopyStart == 14 && stSubTake_WaitTBar == 21);
// Any added or removed condition changes the count and fails this check, as does anything that
// moves waitTake_Tpo off 4.
static_assert(KvEnumCount<TTake_Wait>() == 22 && waitTake_Tpo == 4 && waitTake_LayerCopyEnded == 21);
// Five states, with stTBar_moving_in_active_area fixed at 3, between the start and end neutral
// areas.
static_assert(KvEnumCount<TTBarState>() == 5 && stTBar_moving_in_active_area == 3);

// How long a take waits for each device condition before it goes on as if it were met.
inline constexpr int kTakeCopyTimeOutMs = 2500;      // preset and layer copies
// TkvTakeRecord::Wait adds these to the program clock: a wait set at 1000 ms with 10000 gives a
// deadline of 11000, and TimedOut holds from 11001, strictly past it.
inline constexpr int kTakeReadyTimeOutMs = 10000;    // take-available before a take
// The same 10 s allowance as the take-available wait, here for the devices to start the take.
inline constexpr int kTakeStartedTimeOutMs = 10000;  // the devices started the take
// The longest allowance: a wait set at 5000 ms times out only from 31001, so a take that never
// ends on the devices keeps waiting about 26 s.
inline constexpr int kTakeEndedTimeOutMs = 26000;    // take-available again after it
