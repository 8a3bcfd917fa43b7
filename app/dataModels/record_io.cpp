// Reading and writing of the server's records.
