/*
 * Names the path from an edited root object to each kind of object that has a row. A path is a
 * nested type: ObjectReference is its root, MemberReference steps into a member and
 * ListObjectReference picks one element of a list. SuccessorRef, for example, runs from the
 * request through its scenario, a job and an operation to one successor, and so carries three list
 * indexes. Because each path is a type of its own, the overloads of createItemImpl can be chosen
 * by it.
 */
#pragma once

#include <vector>

#include "calvora/tree/ReferenceObjects/ListObjectReference.h"
#include "calvora/tree/ReferenceObjects/MemberReference.h"
#include "calvora/tree/ReferenceObjects/ObjectReference.h"
#include "generator/RandomRequestGeneratorConfiguration.h"

namespace scheduler {
// Declarations are enough here, since the aliases below name these types without using their
// contents, even inside std::vector. Code that forms member pointers or reads through a reference
// needs the full definition, so the row builders include the model headers themselves.
class BatchFamily;
class Job;
class MaximumTimeLag;
// Reached by three different paths: as a root, through a request and through the generator
// configuration. Parameters has the same three.
class ObjectiveFunction;
class Operation;
class Parameters;
class Request;
class Resource;
// Sits below two nested lists inside the scenario's job list, so the path to a demand holds the
// indexes of job, operation and demand.
class ResourceDemand;
class Response;
class Scenario;
class SetupConstraint;
class SetupFamily;
class Target;
class TargetContribution;
// A single member of the scenario, not a list element: the path to a target passes through it
// without an index and gets its one index from the target list.
class TargetDemand;
class UnavailabilityPeriod;
}  // namespace scheduler

namespace calvora {

// The references of the trees' rows: from the edited request, response,
// parameters, objective function or generator settings to each object a row
// shows.
namespace ItemFactory::refs {
using ReferenceObjects::ListObjectReference;
using ReferenceObjects::MemberReference;
using ReferenceObjects::ObjectReference;

using RequestRef = ObjectReference<scheduler::Request>;
using ScenarioRef = MemberReference<RequestRef, scheduler::Scenario, scheduler::Request>;
using JobsRef = MemberReference<ScenarioRef, std::vector<scheduler::Job>, scheduler::Scenario>;
using JobRef = ListObjectReference<JobsRef>;
using OperationsRef = MemberReference<JobRef, std::vector<scheduler::Operation>, scheduler::Job>;
using OperationRef = ListObjectReference<OperationsRef>;
using DemandsRef = MemberReference<OperationRef, std::vector<scheduler::ResourceDemand>, scheduler::Operation>;
using DemandRef = ListObjectReference<DemandsRef>;
using SuccessorsRef = MemberReference<OperationRef, std::vector<unsigned>, scheduler::Operation>;
using SuccessorRef = ListObjectReference<SuccessorsRef>;
using ContributionsRef =
    MemberReference<OperationRef, std::vector<scheduler::TargetContribution>, scheduler::Operation>;
using ContributionRef = ListObjectReference<ContributionsRef>;
using TimeLagsRef = MemberReference<JobRef, std::vector<scheduler::MaximumTimeLag>, scheduler::Job>;
using TimeLagRef = ListObjectReference<TimeLagsRef>;
using ResourcesRef = MemberReference<ScenarioRef, std::vector<scheduler::Resource>, scheduler::Scenario>;
using ResourceRef = ListObjectReference<ResourcesRef>;
using PeriodsRef = MemberReference<ResourceRef, std::vector<scheduler::UnavailabilityPeriod>, scheduler::Resource>;
using PeriodRef = ListObjectReference<PeriodsRef>;
using BatchFamiliesRef = MemberReference<ScenarioRef, std::vector<scheduler::BatchFamily>, scheduler::Scenario>;
using BatchFamilyRef = ListObjectReference<BatchFamiliesRef>;
using SetupFamiliesRef = MemberReference<ScenarioRef, std::vector<scheduler::SetupFamily>, scheduler::Scenario>;
using SetupFamilyRef = ListObjectReference<SetupFamiliesRef>;
using SetupConstraintsRef =
    MemberReference<SetupFamilyRef, std::vector<scheduler::SetupConstraint>, scheduler::SetupFamily>;
using SetupConstraintRef = ListObjectReference<SetupConstraintsRef>;
using TargetDemandRef = MemberReference<ScenarioRef, scheduler::TargetDemand, scheduler::Scenario>;
using TargetsRef = MemberReference<TargetDemandRef, std::vector<scheduler::Target>, scheduler::TargetDemand>;
using TargetRef = ListObjectReference<TargetsRef>;

using ResponseRef = ObjectReference<scheduler::Response>;
using ParametersRef = ObjectReference<scheduler::Parameters>;
using ObjectiveFunctionRef = ObjectReference<scheduler::ObjectiveFunction>;
using RequestParametersRef = MemberReference<RequestRef, scheduler::Parameters, scheduler::Request>;
using RequestObjectiveFunctionRef = MemberReference<RequestRef, scheduler::ObjectiveFunction, scheduler::Request>;
using GeneratorRef = ObjectReference<generator::RandomRequestGeneratorConfiguration>;
using GeneratorParametersRef =
    MemberReference<GeneratorRef, scheduler::Parameters, generator::RandomRequestGeneratorConfiguration>;
using GeneratorObjectiveFunctionRef =
    MemberReference<GeneratorRef, scheduler::ObjectiveFunction, generator::RandomRequestGeneratorConfiguration>;
}  // namespace ItemFactory::refs

}  // namespace calvora
