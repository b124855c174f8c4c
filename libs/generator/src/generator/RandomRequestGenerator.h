#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include <boost/optional/optional.hpp>

#include "generator/RandomRequestGeneratorConfiguration.h"
#include "scheduler/model/Request.h"

namespace generator {

// Raised by a generation that was told to stop; no failure, and nothing of
// the request is kept.
class GenerationStopped : public std::exception {
public:
    char const* what() const noexcept override;
};

// Builds one random scheduling request from a configuration of value ranges.
// The same seed and configuration always give the same request.
//
// A generation can be stopped: it asks its ShouldContinue before each item it
// makes (a resource, an unavailability period, a target, a setup time, a batch
// family, a job and its identifier, a stage, a chain, an operation, a resource
// demand, a target contribution, a time lag), so that no count of the
// configuration keeps it from the question, and raises GenerationStopped once
// it answers false. The question draws nothing: a generation that is not
// stopped gives the same request as one that is never asked.
class RandomRequestGenerator {
public:
    using ShouldContinue = std::function<bool()>;

    // Seeded from the system clock (milliseconds since 1970, low 32 bits).
    static scheduler::Request generate(RandomRequestGeneratorConfiguration const& a_configuration,
                                       ShouldContinue a_shouldContinue = nullptr);
    static scheduler::Request generate(RandomRequestGeneratorConfiguration const& a_configuration,
                                       std::uint32_t a_seed, ShouldContinue a_shouldContinue = nullptr);

    // The configuration must outlive the generator unchanged. Without a
    // ShouldContinue the generation always goes on.
    explicit RandomRequestGenerator(RandomRequestGeneratorConfiguration const& a_configuration);
    RandomRequestGenerator(RandomRequestGeneratorConfiguration const& a_configuration, std::uint32_t a_seed,
                           ShouldContinue a_shouldContinue = nullptr);
    ~RandomRequestGenerator();
    RandomRequestGenerator(RandomRequestGenerator const&) = delete;
    RandomRequestGenerator& operator=(RandomRequestGenerator const&) = delete;

    // Checks the configuration, then builds the whole request.
    scheduler::Request generate();
    // One job: dates, a route of stages between separators, due date, time lags.
    scheduler::Job generateJob();
    std::vector<scheduler::Operation> generateOperationChain() const;
    scheduler::Operation generateOperation() const;
    std::vector<scheduler::TargetContribution> generateTargetContributions() const;
    boost::optional<unsigned> getSetupFamily() const;
    bool shouldCreateBatch() const;
    bool shouldAddTimeLag() const;
    // A whole number from [min, max]; equal ends give it without a draw.
    int getRandomNumber(RandomRequestGeneratorConfiguration::Range<int> const& a_range) const;
    // A real number from [min, max); equal ends give min without a draw.
    double getRandomNumber(RandomRequestGeneratorConfiguration::Range<double> const& a_range) const;
    // The maximum time lags of a job, each ending at one of its separators (given
    // in route order, from operation 0 to the final operation).
    std::vector<scheduler::MaximumTimeLag> getTimeLags(scheduler::Job const& a_job,
                                                       std::vector<unsigned> const& a_separators) const;

private:
    // Boost.Random's mt19937, kept out of this header.
    class Engine;

    RandomRequestGeneratorConfiguration const& m_configuration;
    std::unique_ptr<Engine> m_randomNumberGenerator;
    ShouldContinue m_shouldContinue;
    unsigned m_nmbSetupFamilies = 0;
    unsigned m_nmbResources = 0;
    unsigned m_nmbTargets = 0;
    std::vector<std::vector<scheduler::Operation>> m_batchFamilyOperationChains;
    std::vector<scheduler::TargetContribution> m_jobTargetContributions;

    unsigned drawCount(RandomRequestGeneratorConfiguration::Range<unsigned int> const& a_range) const;
    base::Duration drawDuration(RandomRequestGeneratorConfiguration::Range<base::Duration> const& a_range) const;
    base::PointInTime drawPointInTime(
        RandomRequestGeneratorConfiguration::Range<base::PointInTime> const& a_range) const;
    bool decide(double a_probability) const;
    // Raises GenerationStopped once ShouldContinue answers false.
    void checkStop() const;
    // The position of a candidate in a list of the given size.
    std::size_t pick(std::size_t a_nmbCandidates) const;
};

}  // namespace generator
