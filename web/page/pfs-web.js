// The WebAssembly module's calls, shared by the page's worker and the Node
// command: the module asks for the document's bytes piece by piece
// (readAt) and hands over the output in pieces (write), so neither the
// document nor its rendering is ever held whole in the module's memory.
(function (root) {
  'use strict';

  // module: what createPfsModule gave. readAt(offset, size) answers a
  // Uint8Array of at most size bytes (null when the bytes cannot be read).
  function Session(module) {
    this.module = module;
    this.reader = null;
    this.sink = null;
    this.progress = null;
    var self = this;
    module.pfsRead = function (offset, into, size) {
      var bytes = self.reader(offset, size);
      if (!bytes || bytes.length > size) {
        return -1;
      }
      module.HEAPU8.set(bytes, into);
      return bytes.length;
    };
    module.pfsWrite = function (from, size) {
      // A copy: the module's memory is reused for the next piece.
      try {
        self.sink(module.HEAPU8.slice(from, from + size));
        return 0;
      } catch (e) {
        return -1;
      }
    };
    module.pfsProgress = function (position) {
      if (self.progress) {
        self.progress(position);
      }
    };
  }

  Session.prototype.capabilities = function () {
    return JSON.parse(this.module.ccall('pfs_capabilities', 'string', [], []));
  };

  // The document's identification, as `pfsconv --identify --json` gives it.
  Session.prototype.identify = function (readAt, size, name) {
    this.reader = readAt;
    try {
      return JSON.parse(this.module.ccall('pfs_identify', 'string', ['number', 'string'],
                                          [size, name]));
    } finally {
      this.reader = null;
    }
  };

  // request: {type, title, and the options pfs_capabilities() lists}.
  // sink(Uint8Array) takes each piece of the output; progress(position) is
  // told how far the reads have got.
  Session.prototype.convert = function (readAt, size, request, sink, progress) {
    this.reader = readAt;
    this.sink = sink;
    this.progress = progress || null;
    try {
      return JSON.parse(this.module.ccall('pfs_convert', 'string', ['string', 'number'],
                                          [JSON.stringify(request), size]));
    } finally {
      this.reader = this.sink = this.progress = null;
    }
  };

  // The identification line of the page: "PFS: First Choice 3.0 (1058),
  // PRONOM fmt/1283", or "not a PFS document".
  function identificationLine(id) {
    if (id.error) {
      return 'cannot be read: ' + id.error;
    }
    if (!id.pfs) {
      return 'not a PFS document';
    }
    return id.format + ' (' + id.formatId + ')' +
           (id.pronom ? ', PRONOM ' + id.pronom : ', no PRONOM identifier');
  }

  var api = {Session: Session, identificationLine: identificationLine};
  if (typeof module === 'object' && module.exports) {
    module.exports = api;
  } else {
    root.PfsWeb = api;
  }
})(this);
