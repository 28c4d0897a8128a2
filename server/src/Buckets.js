// Token buckets: a burst of `burst` actions at once, then `perSecond` more each
// second. Keyed buckets track many sources in a map of bounded size.
'use strict';

class Bucket {
  constructor(burst, perSecond, now) {
    this.burst = burst;
    this.perSecond = perSecond;
    this.tokens = burst;
    this.stamp = now;
  }

  refill(now) {
    const earned = ((now - this.stamp) / 1000) * this.perSecond;
    this.tokens = Math.min(this.burst, this.tokens + earned);
    this.stamp = now;
  }

  take(now) {
    this.refill(now);
    if (this.tokens < 1) return false;
    this.tokens -= 1;
    return true;
  }

  isFull(now) {
    this.refill(now);
    return this.tokens >= this.burst;
  }

  hasToken(now) {
    this.refill(now);
    return this.tokens >= 1;
  }
}

// One bucket per source. A full bucket is the same as none, so sweeping drops
// those; past `capacity` sources the oldest are forgotten, so a flood of
// addresses costs bounded memory.
class BucketMap {
  constructor(burst, perSecond, capacity) {
    this.burst = burst;
    this.perSecond = perSecond;
    this.capacity = capacity;
    this.buckets = new Map();
  }

  bucketOf(source, now) {
    let bucket = this.buckets.get(source);
    if (!bucket) {
      if (this.buckets.size >= this.capacity) this.forgetOldest();
      bucket = new Bucket(this.burst, this.perSecond, now);
      this.buckets.set(source, bucket);
    }
    return bucket;
  }

  take(source, now) { return this.bucketOf(source, now).take(now); }

  hasToken(source, now) {
    const bucket = this.buckets.get(source);
    return !bucket || bucket.hasToken(now);
  }

  forgetOldest() {
    const oldest = this.buckets.keys().next();
    if (!oldest.done) this.buckets.delete(oldest.value);
  }

  sweep(now) {
    for (const [source, bucket] of this.buckets)
      if (bucket.isFull(now)) this.buckets.delete(source);
  }

  get size() { return this.buckets.size; }
}

module.exports = {
  Bucket,
  BucketMap
};
