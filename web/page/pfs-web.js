// The WebAssembly module's calls, shared by the page's worker and the Node
// command: the module asks for the document's bytes piece by piece
// (readAt) and hands over the output in pieces (write), so neither the
// document nor its rendering is ever held whole in the module's memory.
(function (root) {
  'use strict';

  // module: what createPfsModule gave. readAt(offset, size) answers a
  // Uint8Array of at most size bytes (null when the bytes cannot be read).
  function Converter(module) {
    this.module = module;
    this.reader = null;
    this.sink = null;
    this.progress = null;
    var self = this;
    // A reader that throws (a File gone from the disk) is a failed read:
    // nothing may unwind through the module.
    module.pfsRead = function (offset, into, size) {
      var bytes;
      try {
        bytes = self.reader(offset, size);
      } catch (e) {
        return -1;
      }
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

  Converter.prototype.capabilities = function () {
    return JSON.parse(this.module.ccall('pfs_capabilities', 'string', [], []));
  };

  // pfsconv's message line about the file name, "PATH: reason" (the name
  // escaped as pfsconv escapes it).
  Converter.prototype.message = function (name, reason) {
    return JSON.parse(this.module.ccall('pfs_file_message', 'string', ['string', 'string'],
                                        [name, reason])).line;
  };

  // pfsconv's message line about a pipe, a device or standard input longer
  // than limit bytes.
  Converter.prototype.tooLarge = function (name, limit) {
    return JSON.parse(this.module.ccall('pfs_input_too_large', 'string', ['string', 'number'],
                                        [name, limit])).line;
  };

  // A size as pfsconv reads --max-input: {bytes} or {error}.
  Converter.prototype.parseSize = function (text) {
    return JSON.parse(this.module.ccall('pfs_parse_size', 'string', ['string'], [text]));
  };

  // What the converter refuses of the request, in pfsconv's words, or null.
  Converter.prototype.problem = function (request) {
    return JSON.parse(this.module.ccall('pfs_request_problem', 'string', ['string'],
                                        [JSON.stringify(request)])).problem;
  };

  // The document's identification, as `pfsconv --identify --json` gives it,
  // with pfsconv --identify's plain line as "line".
  Converter.prototype.identify = function (readAt, size, name) {
    this.reader = readAt;
    try {
      return JSON.parse(this.module.ccall('pfs_identify', 'string', ['number', 'string'],
                                          [size, name]));
    } finally {
      this.reader = null;
    }
  };

  // request: {type, title, and the options pfs_capabilities() lists; for
  // the Node command the input's name (the answer's "message") and
  // sharedStdout (several documents on one standard output)}.
  // sink(Uint8Array) takes each piece of the output; progress(position) is
  // told how far the reads have got.
  Converter.prototype.convert = function (readAt, size, request, sink, progress) {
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

  var api = {Converter: Converter, identificationLine: identificationLine};
  if (typeof module === 'object' && module.exports) {
    module.exports = api;
  } else {
    root.PfsWeb = api;
  }
})(this);
