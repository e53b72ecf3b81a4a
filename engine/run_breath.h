#pragma once
// Work that may run long between two pages of a report (measuring a very long text) lets the
// window system's events through now and then, so that a user's stop, click or key is taken
// during it rather than after it.

// Within the engine's own long work (TpgwLongWork) of a running report: at most every 50 ms of
// the tick clock, the events waiting are handled. Anywhere else (a page painted meanwhile, a
// text measured outside a run) it handles nothing. True once the running report was told to
// stop: the caller may give up its work, whose result the stopped run will not use.
bool EngineBreathe();

// Marks the engine's measuring and splitting of an object while it lasts.
class TpgwLongWork {
public:
    TpgwLongWork();
    ~TpgwLongWork();
    TpgwLongWork(const TpgwLongWork&) = delete;
    TpgwLongWork& operator=(const TpgwLongWork&) = delete;

private:
    bool saved_;
};
