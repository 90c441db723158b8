// The two families that every signed-in screen depends on; both survive a shop or branch switch.
// They stand apart from their queries so that the query cache, made before the
// sign-in screen shows, does not bring the API client and the contract with it.

/** The signed-in user with the shops they belong to: the family is that one key. */
export const meKeys = {
  all: () => ['me'] as const,
};

/** The shop answers. */
export const shopKeys = {
  all: () => ['shop'] as const,
  detail: (shopId: string) => [...shopKeys.all(), shopId] as const,
};
