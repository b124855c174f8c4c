#pragma once

namespace base::log {

// A file descriptor closed when it goes.
class ScopedDescriptor {
public:
    explicit ScopedDescriptor(int a_descriptor = -1) : m_descriptor(a_descriptor) {}
    ~ScopedDescriptor();
    ScopedDescriptor(ScopedDescriptor&& a_other) noexcept : m_descriptor(a_other.release()) {}
    ScopedDescriptor& operator=(ScopedDescriptor&& a_other) noexcept;
    ScopedDescriptor(ScopedDescriptor const&) = delete;
    ScopedDescriptor& operator=(ScopedDescriptor const&) = delete;

    int get() const { return m_descriptor; }
    // Hands the descriptor over: no longer closed here.
    int release();

private:
    int m_descriptor;
};

}  // namespace base::log
