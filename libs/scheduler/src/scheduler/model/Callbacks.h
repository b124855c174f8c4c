#pragma once

#include "scheduler/model/ResponseType.h"

namespace scheduler {

class Response;

// The caller's side of a scheduling run: whether to go on, which reports it
// wants, and where they go.
//
// Contract kept by the engine:
// - The caller keeps the object alive and usable until scheduler::schedule
//   returns; the engine neither copies nor deletes it and does not use it
//   afterwards.
// - shouldContinueComputation is polled during construction and search and
//   once more after all runs have ended (its answer then becomes
//   Statistics::m_completedComputation). Answering false is the only way to
//   end a run early; every run stops at its next poll.
// - shouldEmit is asked before a response of that type is built; false costs
//   the engine nothing for that report. Invalid is never asked.
// - set receives each wanted response by move, after shouldEmit answered true
//   for its kind (an Improved report made before any construction completed
//   arrives typed Incomplete).
// - An exception thrown by any of the three operations ends the worker that
//   met it and reaches the caller of scheduler::schedule.
//
// Threads and locking:
// - shouldContinueComputation and shouldEmit are called from every worker
//   thread at once and from the caller's thread: they must be safe to call
//   concurrently.
// - shouldEmit is called with the engine's single lock held for Initial and
//   Improved. It must therefore never block (no waiting on other threads, no
//   lock that a thread waiting for the engine could hold); it should only
//   read a flag or a clock. shouldContinueComputation is never called with
//   that lock held, but should return quickly as well.
// - set is called with the engine's lock held for every type but Final, so
//   calls never overlap; a set that blocks stalls every worker until it
//   returns. Final is delivered once, from the caller's thread, after all
//   workers have ended.
class Callbacks {
public:
    virtual ~Callbacks();

    virtual bool shouldContinueComputation() const = 0;
    virtual bool shouldEmit(ResponseType a_type) const = 0;
    virtual void set(Response&& a_response) = 0;
};

}  // namespace scheduler
